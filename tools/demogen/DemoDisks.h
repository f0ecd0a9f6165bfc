#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Writes the demo data into a program folder: "demo/sample_main.mp4" and "demo/sample_sub.mp4" (the clips the demo
// channels loop), two recorder disks "disks/demo1" and "disks/demo2" with recordings of yesterday morning, and the
// engine settings file "dalixengine.ini". What already exists is kept. Returns 0 or a negative code.
int DemoGenerate(const QString& folder, QString* error);

// Writes one demo recorder disk at root: channels first..first+count-1, each with a main and a sub stream, one
// recording every stepMinutes from startMs to endMs. Used by the generator and by tests.
int DemoWriteDisk(const QString& root, const QString& name, int firstChannel, int channelCount, qint64 startMs,
                  qint64 endMs, int stepMinutes, QString* error);

// Engine settings ("dalixengine.ini") for tests and benchmarks: the engine on loopback with these disks and
// channels. A number left at 0 and a text left empty are not written, so the engine takes its default.
struct DemoEngineChannel {
    QString cuid;
    QString main;
    QString sub;
    QString name;
};
struct DemoEngineSettings {
    int fileSeconds = 0;
    int capacityMB = 0;
    int blockMB = 0;
    QStringList disks;
    std::vector<DemoEngineChannel> channels;
};
// count channels "CAM-0".."CAM-<count-1>", each with the main and sub sources given.
std::vector<DemoEngineChannel> DemoEngineChannels(int count, const QString& main, const QString& sub);
bool DemoWriteEngineSettings(const QString& path, const DemoEngineSettings& settings);

// Writes a sample clip to loop (suffix picks the container).
int DemoWriteSample(const QString& path, int width, int height, int seconds, int seed);
