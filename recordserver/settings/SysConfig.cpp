/*
 * Hosts the settings pages, keyed in m_pages by their row in the page list, over a stacked widget
 * of page widgets. The list's current row drives OnSwitchPage. It quietly checks the page being
 * left for unsaved edits, activates the next page and shows its widget. Hiding the dialog checks
 * the page with a notice and reloads it. Save and restore act on the current page only. A callback
 * attached to the configuration store reloads all pages on a reload event and selects a row on a
 * select-page event.
 */
#include "SysConfig.h"

#include "AlarmConfig.h"
#include "CommonConfig.h"
#include "EmailConfig.h"
#include "FileConfig.h"
#include "PlaybackConfig.h"
#include "SysConfigForm.h"
#include "ToolbarConfig.h"
#include "VideoConfig.h"

#include "AutoPushButton.h"
#include "LxCConfiguration.h"
#include "LxSysWriteFailure.h"
#include "NotifierManager.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>

namespace
{

// Row of the toolbar page; its list entry is hidden, so only ShowPageType reaches it.
constexpr int kToolbarRow = 5;
constexpr int kPlaybackRow = 2;

} // namespace

// setupUi must run first because the page constructors reach into the form's widgets; the listener
// is attached last, once pages exist for its events.
SysConfig::SysConfig(QWidget* parent) : QWidget(parent), m_form(new SysConfigForm)
{
    m_form->setupUi(this);
    InitPages();
    m_listener = new ILxCallback(this, &SysConfig::OnConfigurationEvent);
    LxCConfiguration::GetLxCConfig()->Attach(m_listener, &ILxCallback::OnSignal);
}

SysConfig::~SysConfig()
{
    // Detached before anything is freed so no store callback reaches a dialog being torn down; the
    // pages go before the form they use.
    LxCConfiguration::GetLxCConfig()->Detach(m_listener, &ILxCallback::OnSignal);
    delete m_listener;
    for (SysConfigPage* page : qAsConst(m_pages)) {
        SysConfigPage::Unregister(page);
        delete page;
    }
    m_pages.clear();
    delete m_form;
}

void SysConfig::InitPages()
{
    m_form->listWidget->setDragEnabled(false);
    auto* common = new CommonConfig(Common, this);
    auto* file = new FileConfig(File, this);
    auto* playback = new PlaybackConfig(Playback, this);
    auto* video = new VideoConfig(Video, this);
    auto* alarm = new AlarmConfig(Alarm, this);
    auto* toolbar = new ToolbarConfig(Toolbar, this);
    auto* email = new EmailConfig(Email, this);
    m_pages.clear();
    // Row numbers must match the list order and the form's page widgets.
    m_pages = {{0, common}, {1, file}, {2, playback}, {3, video}, {4, alarm}, {5, toolbar}, {6, email}};
    m_form->listWidget->item(kToolbarRow)->setHidden(true);
    for (int i = 0; i < m_form->listWidget->count(); ++i)
        m_form->listWidget->item(i)->setToolTip(m_form->listWidget->item(i)->text());
    m_form->lHardDecode->hide();
    m_form->harddecoder->hide();
    connect(m_form->listWidget, &QListWidget::currentRowChanged, this, &SysConfig::OnSwitchPage);
    connect(m_form->btnSave, &QPushButton::clicked, this, &SysConfig::OnSave);
    connect(m_form->btnDefault, &QPushButton::clicked, this, &SysConfig::OnRestore);
    m_form->btnDefault->setFocusPolicy(Qt::NoFocus);
    m_form->btnSave->setFocusPolicy(Qt::NoFocus);
    // setCurrentRow emits nothing if row 0 is already current, so the page is also activated
    // explicitly.
    m_form->listWidget->setCurrentRow(0);
    OnSwitchPage(0);
}

void SysConfig::DropPages(const QList<int>& rows)
{
    for (int row : rows) {
        // take removes the entry; a row with no page gives null and is skipped.
        SysConfigPage* page = m_pages.take(row);
        if (!page)
            continue;
        SysConfigPage::Unregister(page);
        delete page;
    }
    // Out of the stack but kept (hidden, owned by the dialog): the form's retranslation still sets their texts.
    for (QWidget* pageWidget : {m_form->CommonOption, m_form->FileSaveOption, m_form->VideoOption, m_form->EmailOption,
                                m_form->ToolbarOption, m_form->AlarmOption}) {
        m_form->stackWidgetSysConfig->removeWidget(pageWidget);
        pageWidget->hide();
    }
    m_form->CommonOption = m_form->FileSaveOption = m_form->VideoOption = nullptr;
    m_form->EmailOption = m_form->ToolbarOption = m_form->AlarmOption = nullptr;
    // If the current row was dropped, the first remaining row becomes current, e.g. keeping only
    // row 2 makes the playback page current.
    if (!m_pages.contains(m_currentRow) && !m_pages.isEmpty()) {
        m_currentRow = m_pages.firstKey();
        CurrentPage()->Activate();
    }
    if (QWidget* shown = m_form->PageWidget(m_currentRow))
        m_form->stackWidgetSysConfig->setCurrentWidget(shown);
}

void SysConfig::OnSwitchPage(int index)
{
    // A row without a page (the list lost its row, or a store event asked for one) changes nothing.
    SysConfigPage* next = m_pages.value(index);
    if (!next)
        return;
    // Leaving another page checks it without a notice; choosing the same row just reactivates it.
    if (index != m_currentRow && CurrentPage())
        CurrentPage()->CheckUnsaved(false);
    m_currentRow = index;
    next->Activate();
    m_form->stackWidgetSysConfig->setCurrentWidget(m_form->PageWidget(index));
}

void SysConfig::OnSave()
{
    SysConfigPage* page = CurrentPage();
    // No current page counts as a failure. sigSave is emitted whatever the result, and results
    // other than 0 and -1 show no notice.
    const int result = page ? page->Save() : -1;
    emit sigSave();
    if (result == 0)
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2354_Success"), QObject::tr("K2355_SaveSuccessfully"),
                                                   INFRA::NotifierManager::Success, QStringLiteral("#"));
    else if (result == -1)
        INFRA::NotifierManager::instance()->notify(
            QObject::tr("K2356_Fail"),
            LxSys::WithWriteFailure(QObject::tr("K2357_SaveFailed"), LxCConfiguration::GetLxCConfig()->SaveError()),
            INFRA::NotifierManager::Failure, QStringLiteral("#"));
}

void SysConfig::OnRestore()
{
    if (SysConfigPage* page = CurrentPage())
        page->RestoreDefaults();
}

void SysConfig::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Each hide checks for unsaved edits with a notice, then reloads the page's widgets from its
    // record.
    RevertCurrentPage();
}

void SysConfig::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_form->retranslateUi(this);
}

void SysConfig::RevertCurrentPage()
{
    if (SysConfigPage* page = CurrentPage()) {
        page->CheckUnsaved(true);
        page->Activate();
    }
}

int SysConfig::OnConfigurationEvent(void* context, unsigned code, void*, void*, void*)
{
    auto* dialog = static_cast<SysConfig*>(context);
    if (!dialog)
        return 0;
    // The code is a bit set. A reload event reloads every page, and a select-page event carries
    // the row in its low byte, e.g. low byte 6 selects the e-mail row. The row change reaches
    // OnSwitchPage through the list's signal.
    if (code & kLxCConfigReloaded)
        dialog->ReloadAllPages();
    if (code & kLxCConfigSelectPage) {
        const int row = int(code & 0xffu);
        if (dialog->m_pages.contains(row))
            dialog->m_form->listWidget->setCurrentRow(row);
    }
    return 0;
}

void SysConfig::ReloadAllPages()
{
    for (SysConfigPage* page : qAsConst(m_pages))
        page->Load();
}

// Works like OnSwitchPage but by page type and without moving the list's row, so it can show a
// page whose row is hidden; an unknown type changes nothing.
void SysConfig::ShowPageType(int type)
{
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        if (it.value()->GetType() != type)
            continue;
        if (it.key() != m_currentRow && CurrentPage())
            CurrentPage()->CheckUnsaved(false);
        m_currentRow = it.key();
        it.value()->Activate();
        m_form->stackWidgetSysConfig->setCurrentWidget(m_form->PageWidget(it.key()));
        return;
    }
}

void SysConfig::SetPlaybackMargins()
{
    m_form->previewLayout->setContentsMargins(18, 26, 18, 0);
}

void SysConfig::ShowPageList()
{
    m_form->listWidget->show();
}

void SysConfig::HidePageList()
{
    m_form->listWidget->hide();
}

SysConfigPage* SysConfig::GetPlaybackPage() const
{
    // Null once the playback page has been dropped.
    return m_pages.value(kPlaybackRow);
}
