/*
 * Builds demo data for the engine: sample MP4 clips, simulated recording disks and settings files.
 * DemoWriteDisk encodes one DemoClip per channel stream and writes it as .orv recordings at
 * regular steps. It records them in an LxFSIndex of 64-MiB blocks and saves that index at the disk
 * root. DemoGenerate runs the sample writer, two disk plans and an ini writer, skipping each part
 * whose output already exists, so a rerun keeps earlier files. DemoEngineChannels and
 * DemoWriteEngineSettings write a separate ini from a DemoEngineSettings value and leave out unset
 * fields.
 */
#include "DemoDisks.h"

#include "DemoClip.h"
#include "LxFSIndex.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>

#include <map>
#include <memory>

namespace
{

constexpr int kFps = 25;
constexpr int kClipSeconds = 6;
// 64 MiB per block times 64 blocks gives a 4 GiB disk.
constexpr uint64_t kBlockBytes = 64ull << 20;
constexpr uint32_t kBlockCount = 64;
// The channels across both disks in DemoGenerate: demo1 holds 0 and 1, demo2 holds 2.
constexpr int kChannels = 3;

QString Cuid(int channel)
{
    // Channel index 0 becomes "CAM-0001": one-based and padded to four digits.
    return QString("CAM-%1").arg(channel + 1, 4, 10, QChar('0'));
}

} // namespace

int DemoWriteSample(const QString& path, int width, int height, int seconds, int seed)
{
    DemoClip clip;
    // seconds*25 pictures, which is 200 for the eight-second samples.
    int r = clip.Encode(width, height, kFps, seconds * kFps, seed);
    if (r != 0)
        return r;
    // Creates the parent folder first; passing no orv tags lets the path's suffix choose the
    // container.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return clip.Write(QFile::encodeName(path).toStdString(), nullptr);
}

int DemoWriteDisk(const QString& root, const QString& name, int firstChannel, int channelCount, qint64 startMs,
                  qint64 endMs, int stepMinutes, QString* error)
{
    const std::string rootPath = QFile::encodeName(QDir(root).absolutePath()).toStdString();
    // error must be non-null, since every failure path writes it. -5 means the root could not be
    // made; other codes come from DemoClip or LxFSIndexSave.
    if (!QDir().mkpath(root)) {
        *error = QString("cannot create %1").arg(root);
        return -5;
    }
    LxFSIndex idx;
    idx.name = name.toStdString();
    idx.state = LXFS_DISK_FORMATTED;
    idx.blockBytes = kBlockBytes;
    idx.totalBytes = kBlockBytes * kBlockCount;
    idx.clustersPerBlock = 256;
    idx.formatTimeMs = QDateTime::currentMSecsSinceEpoch();
    // Each written disk gets a fresh random id taken from a new UUID's bytes.
    const QByteArray uuid = QUuid::createUuid().toRfc4122();
    memcpy(idx.diskId, uuid.constData(), sizeof idx.diskId);
    idx.blocks.resize(kBlockCount);
    for (uint32_t i = 0; i < kBlockCount; ++i)
        idx.blocks[i].index = i;

    uint32_t nextBlock = 0;
    // Each channel stream takes the next block in order, two blocks per channel, so demo1 fills
    // blocks 0..3 and demo2 blocks 0..1 of its own index.
    for (int c = firstChannel; c < firstChannel + channelCount; ++c) {
        for (int s = 0; s < 2; ++s) {
            DemoClip clip;
            const int w = s == 0 ? 640 : 320;
            const int h = s == 0 ? 360 : 180;
            // The seed c*2+s gives every stream of every channel its own colours. The clip is
            // encoded once and written again to every time slot below.
            int r = clip.Encode(w, h, kFps, kClipSeconds * kFps, c * 2 + s);
            if (r != 0) {
                *error = "no H.264 encoder";
                return r;
            }
            LxFSIndexBlock& block = idx.blocks[nextBlock];
            block.channel = static_cast<uint16_t>(c);
            block.stream = static_cast<uint8_t>(s);
            block.mediaType = 1;
            block.recordType = LxFSBlockRecordType(0);
            block.cuid = Cuid(c).toStdString();
            block.state = LXFS_BLOCK_USED;
            QDir().mkpath(QString::fromStdString(LxFSBlockFolder(rootPath, block.index)));
            // Writes one recording every stepMinutes from startMs while a whole clip still fits
            // before endMs. From 08:00 to 11:00 with 30-minute steps and a 6000 ms clip, this
            // gives 08:00, 08:30 and so on to 10:30: six files per stream.
            for (qint64 t = startMs; t + clip.DurationMs() <= endMs; t += stepMinutes * 60000ll) {
                LxFSIndexRecord rec;
                // Serials run across the whole disk, not per block.
                rec.serial = idx.nextSerial++;
                rec.block = block.index;
                rec.channel = block.channel;
                rec.stream = block.stream;
                rec.mediaType = 1;
                rec.recordType = 0;
                rec.codev = 1;
                rec.width = static_cast<uint16_t>(w);
                rec.height = static_cast<uint16_t>(h);
                rec.frameRate = kFps;
                rec.bitRate = clip.BitRateKbps();
                rec.startMs = t;
                rec.endMs = t + clip.DurationMs();
                rec.frames = static_cast<uint32_t>(clip.FrameCount());
                rec.cuid = block.cuid;
                char fileName[64];
                // %08u pads the serial: serial 7 on channel 1, stream 0 gives
                // "00000007_c001_s0.orv".
                snprintf(fileName, sizeof fileName, "%08u_c%03u_s%u.orv", rec.serial, rec.channel, rec.stream);
                rec.fileName = fileName;
                LxOrvInfo info;
                info.startMs = t;
                info.channel = c;
                info.stream = s;
                info.recordType = 0;
                info.cuid = rec.cuid;
                const std::string path = LxFSRecordPath(rootPath, rec);
                r = clip.Write(path, &info);
                if (r != 0) {
                    *error = QString("cannot write %1").arg(QString::fromStdString(path));
                    return r;
                }
                // The size is read from the written file, so the block totals follow the real
                // bytes.
                rec.size = static_cast<uint64_t>(QFileInfo(QString::fromStdString(path)).size());
                // The first file sets the block's start, and each later file moves its end
                // forward.
                if (block.files == 0)
                    block.startMs = rec.startMs;
                block.endMs = rec.endMs;
                block.files++;
                block.frames += rec.frames;
                block.recordedSeconds += static_cast<uint32_t>((rec.endMs - rec.startMs) / 1000);
                block.bytesUsed += rec.size;
                idx.records.push_back(rec);
            }
            block.clustersUsed =
                static_cast<uint16_t>(std::min<uint64_t>(256, (block.bytesUsed * 256 + kBlockBytes - 1) / kBlockBytes));
            ++nextBlock;
        }
    }
    const int r = LxFSIndexSave(rootPath + "/" + LXFS_INDEX_NAME, idx);
    if (r != 0)
        *error = QString("cannot write the index of %1").arg(root);
    return r;
}

int DemoGenerate(const QString& folder, QString* error)
{
    QDir dir(folder);
    if (!dir.mkpath(".")) {
        *error = QString("cannot create %1").arg(folder);
        return -5;
    }
    const QString mainSample = dir.filePath("demo/sample_main.mp4");
    const QString subSample = dir.filePath("demo/sample_sub.mp4");
    // Samples are written only when missing: eight seconds each, main at 640x360 with seed 11 and
    // sub at 320x180 with seed 12.
    if (!QFile::exists(mainSample) && DemoWriteSample(mainSample, 640, 360, 8, 11) != 0) {
        *error = "cannot write the main sample clip";
        return -5;
    }
    if (!QFile::exists(subSample) && DemoWriteSample(subSample, 320, 180, 8, 12) != 0) {
        *error = "cannot write the sub sample clip";
        return -5;
    }

    // Yesterday from 08:00 to 11:00 local time.
    const QDateTime from(QDate::currentDate().addDays(-1), QTime(8, 0));
    const qint64 startMs = from.toMSecsSinceEpoch();
    // Three hours after the start.
    const qint64 endMs = from.addSecs(3 * 3600).toMSecsSinceEpoch();
    struct DiskPlan {
        const char* name;
        int first;
        int count;
    };
    const DiskPlan plans[] = {{"demo1", 0, 2}, {"demo2", 2, 1}};
    for (const DiskPlan& p : plans) {
        const QString root = dir.filePath(QString("disks/%1").arg(p.name));
        // A disk whose index already exists is left untouched.
        if (QFile::exists(root + "/" + LXFS_INDEX_NAME))
            continue;
        int r = DemoWriteDisk(root, p.name, p.first, p.count, startMs, endMs, 30, error);
        if (r != 0)
            return r;
    }

    // Settings are written only when no ini exists, so edits to an existing file survive a rerun.
    const QString ini = dir.filePath("dalixengine.ini");
    if (QFile::exists(ini))
        return 0;
    QSettings s(ini, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    s.beginGroup("engine");
    s.setValue("listen", "0.0.0.0");
    s.setValue("security", "security");
    s.endGroup();
    s.beginGroup("disks");
    s.setValue("block_mb", 64);
    s.setValue("capacity_mb", 4096);
    s.endGroup();
    // Both disk plans are listed by their path relative to the folder.
    s.beginWriteArray("disks");
    for (int i = 0; i < 2; ++i) {
        s.setArrayIndex(i);
        s.setValue("path", QString("disks/%1").arg(plans[i].name));
    }
    s.endArray();
    s.beginWriteArray("channels");
    // Every channel uses the same two sample files as its main and sub sources, with record set to
    // 0.
    for (int c = 0; c < kChannels; ++c) {
        s.setArrayIndex(c);
        s.setValue("cuid", Cuid(c));
        s.setValue("name", QString("Demo camera %1").arg(c + 1));
        s.setValue("main", "demo/sample_main.mp4");
        s.setValue("sub", "demo/sample_sub.mp4");
        s.setValue("record", 0);
    }
    s.endArray();
    s.sync();
    // -5 when QSettings could not write the file.
    return s.status() == QSettings::NoError ? 0 : -5;
}

std::vector<DemoEngineChannel> DemoEngineChannels(int count, const QString& main, const QString& sub)
{
    std::vector<DemoEngineChannel> channels;
    // Cuids run CAM-0, CAM-1 and so on, counted from 0 without padding.
    for (int c = 0; c < count; ++c)
        channels.push_back({QString("CAM-%1").arg(c), main, sub, QString()});
    return channels;
}

bool DemoWriteEngineSettings(const QString& path, const DemoEngineSettings& settings)
{
    QSettings s(path, QSettings::IniFormat);
    // Zero numbers and empty texts are not written, so those keys are absent from the file rather
    // than set to 0 or "".
    const auto number = [&s](const char* key, int value) {
        if (value != 0)
            s.setValue(key, value);
    };
    const auto text = [&s](const char* key, const QString& value) {
        if (!value.isEmpty())
            s.setValue(key, value);
    };
    s.setValue("engine/listen", "127.0.0.1");
    number("engine/file_seconds", settings.fileSeconds);
    number("disks/capacity_mb", settings.capacityMB);
    number("disks/block_mb", settings.blockMB);
    s.beginWriteArray("disks");
    for (int i = 0; i < settings.disks.size(); ++i) {
        s.setArrayIndex(i);
        s.setValue("path", settings.disks.at(i));
    }
    s.endArray();
    s.beginWriteArray("channels");
    for (size_t c = 0; c < settings.channels.size(); ++c) {
        const DemoEngineChannel& channel = settings.channels[c];
        s.setArrayIndex(int(c));
        // cuid is written for every channel, even when it is empty.
        s.setValue("cuid", channel.cuid);
        text("name", channel.name);
        text("main", channel.main);
        text("sub", channel.sub);
    }
    s.endArray();
    s.sync();
    // True only when QSettings reports no error after sync.
    return s.status() == QSettings::NoError;
}
