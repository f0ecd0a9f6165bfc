#pragma once

#include "CLxFileDescList.h"
#include "DemoDisks.h"
#include "ILxFSSearchParam.h"
#include "LxCore.h"
#include "LxFSStore.h"
#include "LxRecord.h"
#include "LxSRecord.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

// The demo program folder (recorder disks and engine settings) in a temporary folder, with the recordings of
// the main stream found on its disks.
class RecordTestDisks
{
public:
    bool Create()
    {
        QStandardPaths::setTestModeEnabled(true);
        av_log_set_level(AV_LOG_ERROR);
        QString error;
        if (!m_dir.isValid() || DemoGenerate(m_dir.path(), &error) != 0) {
            qWarning("demo data: %s", qPrintable(error));
            return false;
        }
        const std::string ini = m_dir.filePath("dalixengine.ini").toStdString();
        LxFSStore::Instance().SetConfigFile(ini);
        LxSRSetConfigFile(ini.c_str());
        ILxFSSearchParam param(1);
        param.SetChannelMask(0, ~0ull);
        param.SetStreamType(0);
        LXHANDLE search = nullptr;
        if (LxMediaSearchCreate(&search, "lxfs://localhost/media", &param, 0, 0) != 0)
            return false;
        while (LxMediaSearchNext(search, &m_found, 256) == 0) {
        }
        LxMediaSearchDelete(search);
        return m_found.GetCount() >= 2;
    }

    QString Path(const QString& name = QString()) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }
    const CLxFileDescList& Found() const { return m_found; }

    // A list holding a copy of the found recording at index.
    static CLxFileDescList* One(const CLxFileDescList& found, unsigned index)
    {
        auto* list = new CLxFileDescList(1);
        list->Add(new CLxFileDesc(*found.GetAt(index)));
        return list;
    }

    // Length in milliseconds of a written local recording, -1 when it does not open.
    static qint64 PlayableMs(const QString& path, const QString& format)
    {
        CLxFileDescList list(1);
        list.Add(new CLxFileDesc(
            ("filer://local/type=rec&format=" + format + "&filename=" + path).toLocal8Bit().constData()));
        if (LxRecordGetFileDesc(&list) != 0)
            return -1;
        return CLxTime::GetTimeSpan(list.GetHead()->GetTimeE(), list.GetHead()->GetTimeS());
    }

private:
    QTemporaryDir m_dir;
    CLxFileDescList m_found{1};
};
