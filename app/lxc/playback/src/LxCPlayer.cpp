/*
 * Resizable frameless dialog around a PlayerWidget in mode 1; file and play calls are forwarded to
 * the widget, and the title is set from the widget's file title once play has started.
 */
#include "LxCPlayer.h"

#include "LxSRecord.h"

LxCPlayer::LxCPlayer(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_playerWidget(new PlayerWidget(1, this))
{
    // The widget, created as this dialog's child, becomes its main widget.
    SetMainWidget(m_playerWidget, true);
    resize(800, 600);
    SetResizable(true);
    setContentsMargins(0, 0, 0, 0);
    // The title changes only when the widget reports that play has started, so before Play it
    // keeps its default.
    connect(m_playerWidget, &PlayerWidget::OnSignalStarted, this, &LxCPlayer::OnStart);
}

LxCPlayer::~LxCPlayer() = default;

void LxCPlayer::OnStart()
{
    SetTitle(m_playerWidget->GetFileTitle());
}

int LxCPlayer::Play()
{
    return m_playerWidget->Play();
}

int LxCPlayer::AddFileDesc(CLxFileDesc* desc)
{
    return m_playerWidget->AddFileDesc(desc);
}

int LxCPlayer::SetFileList(CLxFileDescList* list)
{
    return m_playerWidget->SetFileList(list);
}

int LxCPlayer::SetFileInfo(INeltaData* record)
{
    // A record that is not IDalixFileInfoAV becomes null, and PlayerWidget::SetFileInfo returns -1
    // for null.
    return m_playerWidget->SetFileInfo(dynamic_cast<IDalixFileInfoAV*>(record));
}
