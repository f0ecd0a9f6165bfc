#pragma once

// The console shell shared by DalixServer, NeltaServer and TamsuServer. Free functions that take the
// window's own widgets and members, so each window keeps its members and slots and calls these:
//
//   main:        if (!StartCrashpad(dir, CrashReportFolder::RecordServer)) { log; CrashCoreDump(); }
//                ... LoadStyleSheet(); ... MessageBox::Information(nullptr, "", RunningMessage(app.GetAppName()));
//   window:      InitLanguageList(ui->CbLanguage, ConsoleLanguageSetting::RecordServer(), this);
//                void OnCbLanguageChanged(const QString& s) { SwitchLanguage(s,
//                ConsoleLanguageSetting::RecordServer()); } label->setText(GetLocalIP());
//                label->setText(FormatDuration(m_runTicks * 1000)); QString path = GetOpenFileName("*.xml"); void
//                OnSystemTrayActivate(QSystemTrayIcon::ActivationReason r) { ActivateFromTray(this, r); }
//                StartInTray(this) at the end of start-up; HideToTray(this) from the minimise button.
//   exit slot:   if (!AskExit(this, m_exiting, QObject::tr("K3741_Msg"), QObject::tr("K3742_MsgContent")))
//                    return;
//                m_watcher.TearDown(QCoreApplication::applicationPid());
//                ExitServer(this, m_trayIcon, m_runTimer, [this] { ExitWorker(this); });
//                ExitWorker stops the service only: the shell ends the event loop with 0 after it.

#include "ConsoleExit.h"
#include "ConsoleFirstPaint.h"
#include "ConsoleFrame.h"
#include "ConsoleHelpers.h"
#include "ConsoleLanguage.h"
#include "ConsoleNotices.h"
#include "ConsoleStartup.h"
#include "ConsoleTray.h"
#include "RefusedValueNote.h"
