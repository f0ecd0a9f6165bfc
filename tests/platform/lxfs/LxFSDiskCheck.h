#pragma once

#include "LxFS.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// What the index of a disk says against what lies in its block folders.
struct LxFSDiskCheck {
    int parse = LXFS_EFAIL;
    LxFSIndex index;
    uint64_t bytesOnDisk = 0;
    int filesOnDisk = 0;
    int missing = 0; // records whose file is gone
};

inline LxFSDiskCheck LxFSCheckDisk(const QString& root)
{
    LxFSDiskCheck c;
    c.parse = LxFSIndexLoad(QDir(root).filePath("index.bin").toStdString(), &c.index);
    QDirIterator it(QDir(root).filePath("nelta_rec"), {"*.orv"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        c.bytesOnDisk += static_cast<uint64_t>(it.fileInfo().size());
        ++c.filesOnDisk;
    }
    const std::string r = QDir(root).canonicalPath().toStdString();
    for (const LxFSIndexRecord& rec : c.index.records)
        if (!QFile::exists(QString::fromStdString(LxFSRecordPath(r, rec))))
            ++c.missing;
    return c;
}
