/*
 * Holds the shared base of the page controllers and the log page's refresh.
 */
#include "NeltaServerPages.h"

#include "NeltaServer.h"
#include "PgConfig.h"
#include "ui_NeltaServer.h"

#include "NeltaInfraAPI.h"

NeltaServerPages::NeltaServerPages(int index, NeltaServer* owner) : QWidget(nullptr), m_owner(owner), m_index(index) {}

void NeltaServerPages::ShowWriteFailure(const QString& text) const
{
    // The box is parented to the owner window, because the controller itself is never shown.
    INFRA::MessageBox::Warning(m_owner, QObject::tr("K4604_LbWarning"), text, INFRA::MessageBox::Ok);
}

void PgLog::Refresh()
{
    const bool running = m_owner->State().running;
    // Refresh and export are enabled only while the server runs.
    m_owner->Form()->BtnRefreshLog->setEnabled(running);
    m_owner->Form()->BtnExportLog->setEnabled(running);
}
