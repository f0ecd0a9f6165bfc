/*
 * Reads the engine settings file with QSettings into an LxFSConfig. Every folder and local source
 * becomes an absolute, cleaned path measured from the file's own folder, while stream URLs pass
 * through as written. Sizes and lengths below their minimums are raised to them.
 */
#include "LxFSConfig.h"

#include "LxMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <climits>
#include <unistd.h>

namespace
{

std::string Absolute(const QDir& base, const QString& path)
{
    // cleanPath removes "." and ".." parts and doubled slashes, and encodeName gives the bytes the
    // local file system expects.
    return QFile::encodeName(QDir::cleanPath(base.absoluteFilePath(path))).toStdString();
}

// A source is a stream URL as written, or a local file relative to the settings file.
std::string Source(const QDir& base, const QString& value)
{
    const QByteArray raw = value.toUtf8();
    if (value.isEmpty() || LxMediaIsNetworkUrl(raw.constData()))
        return raw.toStdString();
    QString path = value;
    // A "file:" prefix is dropped and the rest resolved like a plain path: with the settings file
    // in /opt/e, "file:clips/a.mp4" gives /opt/e/clips/a.mp4.
    if (path.startsWith("file:"))
        path = path.mid(5);
    return Absolute(base, path);
}

} // namespace

std::string LxFSDefaultConfigFile()
{
    char buf[PATH_MAX];
    // readlink does not terminate the buffer, hence the byte kept for the zero. On failure the
    // bare name is returned, which is relative to the working folder.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "dalixengine.ini";
    buf[n] = 0;
    std::string exe(buf);
    return exe.substr(0, exe.find_last_of('/')) + "/dalixengine.ini";
}

LxFSConfig LxFSReadConfig(const std::string& path)
{
    LxFSConfig cfg;
    const QString file = QFile::decodeName(path.c_str());
    const QDir base = QFileInfo(file).absoluteDir();
    cfg.folder = QFile::encodeName(base.absolutePath()).toStdString();
    cfg.securityFolder = Absolute(base, "security");
    // A missing file still yields the folder and the default security folder, with found left
    // false.
    if (!QFileInfo(file).isFile())
        return cfg;
    cfg.found = true;
    QSettings s(file, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    cfg.listen = s.value("engine/listen", "0.0.0.0").toString().toStdString();
    cfg.securityFolder = Absolute(base, s.value("engine/security", "security").toString());
    // A block size or file length of 0 is read as 1.
    cfg.blockMB = std::max(1ull, s.value("disks/block_mb", 64).toULongLong());
    cfg.capacityMB = s.value("disks/capacity_mb", 0).toULongLong();
    cfg.fileSeconds = std::max(1u, s.value("engine/file_seconds", 60).toUInt());
    // Disk folders come from the "disks" array of QSettings, and entries with an empty path are
    // skipped.
    const int disks = s.beginReadArray("disks");
    for (int i = 0; i < disks; ++i) {
        s.setArrayIndex(i);
        const QString p = s.value("path").toString();
        if (!p.isEmpty())
            cfg.disks.push_back(Absolute(base, p));
    }
    s.endArray();
    const int channels = s.beginReadArray("channels");
    for (int i = 0; i < channels; ++i) {
        s.setArrayIndex(i);
        LxFSChannelConfig c;
        c.cuid = s.value("cuid").toString().toStdString();
        c.name = s.value("name").toString().toStdString();
        c.mainSource = Source(base, s.value("main").toString());
        c.subSource = Source(base, s.value("sub").toString());
        c.recordType = static_cast<uint16_t>(s.value("record", 0).toUInt());
        cfg.channels.push_back(c);
    }
    s.endArray();
    return cfg;
}
