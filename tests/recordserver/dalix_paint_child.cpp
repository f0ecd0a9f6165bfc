// Builds the record-server window as the program does, in an empty folder, and reports at the window's
// first paint whether FFmpeg's libraries were mapped by then. Run with NELTA_STARTUP_MARK=exit, it ends
// right after that paint.
#include "DalixRecordServer.h"

#include "LxMedia.h"
#include "LxSRecord.h"
#include "NeltaUtility.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

class PaintProbe : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QFile maps(QStringLiteral("/proc/self/maps"));
            const bool mapped = maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libavcodec.so");
            std::printf("media at first paint: %s\n", mapped || LxMediaLibrariesLoaded() ? "loaded" : "absent");
            std::fflush(stdout);
        }
        return false;
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        return 2;
    QDir::setCurrent(folder.path());
    NeltaUtility::SetModuleFolder(folder.path());
    LxSRSetConfigFile(QFile::encodeName(folder.filePath(QStringLiteral("dalixengine.ini"))).constData());
    LxSRInitialize();
    // the first paint of any of the window's widgets, which may come while the window is being built
    PaintProbe probe;
    app.installEventFilter(&probe);
    int code = 0;
    {
        DalixRecordServer window;
        code = app.exec();
    }
    LxSRInvalidate();
    return code;
}
