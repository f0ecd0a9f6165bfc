#pragma once

#include "CLxFileDescList.h"
#include "DemoDisks.h"
#include "DiskManager.h"
#include "LxCore.h"
#include "MainWindow.h"
#include "PlayerConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

// The player's window on fresh settings, with folder as the working folder; null when it could not be shown.
inline MainWindow* OpenFreshPlayer(const QString& folder)
{
    QStandardPaths::setTestModeEnabled(true);
    if (!QDir::setCurrent(folder))
        return nullptr;
    QDir(QDir::fromNativeSeparators(CPlayerConfig::GetInstance()->XmlDir())).removeRecursively();
    CPlayerConfig::GetInstance()->Load();
    auto* window = new MainWindow();
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        delete window;
        return nullptr;
    }
    return window;
}

// Writes below root a recorder disk "d1" of one channel that recorded two minutes an hour ago, makes it the
// engine's only disk (FESKConfig.xml in the working folder), and finds its records; false when a step fails.
inline bool FindDemoDiskRecords(const QString& root, CLxFileDescList* found)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    QString error;
    if (DemoWriteDisk(root, "d1", 1, 1, start, start + 120 * 1000, 1, &error) != 0)
        return false;
    QFile cfg("FESKConfig.xml");
    if (!cfg.open(QIODevice::WriteOnly))
        return false;
    cfg.write("<FESKConfig><Disks><Disk>" + QFile::encodeName(root) + "</Disk></Disks></FESKConfig>");
    cfg.close();
    if (LxCoreInitialize("FESKConfig.xml") != 0)
        return false;
    ILxFSSearchParam param(1);
    return CDiskManager::GetInstance()->MediaSearch("d1", &param, found, 0) == 0 && found->GetCount() > 0;
}
