/*
 * Gives each settings test a store file of its own inside a temporary folder and records the codes
 * that SettingsChangedSignal broadcasts. The constructor points the standard config paths into
 * that folder and attaches a listener; the destructor detaches it. Reset must run before each
 * test, because it moves the shared configuration singleton to a new file and clears the notice
 * history and the broadcast list, so earlier tests leave nothing behind.
 */
#pragma once

#include "LxCConfiguration.h"
#include "NotifierManager.h"
#include "SettingsChangedSignal.h"
#include "SysConfig.h"
#include "SysConfigForm.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// A store file of the test's own, the notices and the broadcast codes of one test.
class SettingsFixture
{
public:
    SettingsFixture()
    {
        // Test mode plus the XDG variable keep any code that looks up standard config locations
        // inside the temporary folder. dir is a member, so it already exists when this body runs.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        m_listener = new ILxCallback(this, &SettingsFixture::OnSettings);
        SettingsChangedSignal.Attach(m_listener, &ILxCallback::OnSignal);
    }
    ~SettingsFixture()
    {
        // Detaching before the delete means the signal cannot call a freed listener.
        SettingsChangedSignal.Detach(m_listener, &ILxCallback::OnSignal);
        delete m_listener;
    }

    // A fresh store file with default records.
    void Reset()
    {
        // The counter is never reset, so names run store1.ini, store2.ini and so on. No test picks
        // up a file that an earlier test wrote.
        static int count = 0;
        path = dir.filePath(QStringLiteral("store%1.ini").arg(++count));
        Store()->SetFilePath(path);
        INFRA::NotifierManager::instance()->ClearHistory();
        broadcasts.clear();
    }

    static LxCConfiguration* Store() { return LxCConfiguration::GetLxCConfig(); }

    QByteArray FileText() const
    {
        QFile file(path);
        // A file that does not exist yet, or cannot be opened, reads as empty. This is what the
        // "nothing saved" comparisons rely on.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QStringList Notices()
    {
        QStringList texts;
        for (const auto& n : INFRA::NotifierManager::instance()->History())
            texts << n.title + QLatin1Char('|') + n.text;
        return texts;
    }

    QTemporaryDir dir;
    QString path;
    QList<unsigned> broadcasts;

private:
    static int OnSettings(void* context, unsigned code, void*, void*, void*)
    {
        // The context is the fixture that was passed to ILxCallback in the constructor.
        static_cast<SettingsFixture*>(context)->broadcasts << code;
        return 0;
    }
    ILxCallback* m_listener = nullptr;
};
