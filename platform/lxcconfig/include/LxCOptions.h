#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

// The option records of the client settings store (LxCConfiguration.h). Each record is one group of
// the store's file; the store holds one record of each kind, and a default-constructed record holds
// the defaults. 8-bit texts are UTF-8.
namespace LxC
{

using OptionValues = QMap<QString, QString>;

class Option
{
public:
    virtual ~Option() = default;
    // Writes this record's group into the store's file: 0 saved, -1 the file could not be written
    // (what was on disk stays). Other groups keep what was saved of them.
    virtual int Save();
    // true: every field back to its default; false: back to what the file holds. Nothing is saved.
    virtual void Reset(bool defaults);

    virtual QString Group() const = 0;
    // The record as the keys of its group, and back; a missing or unreadable key takes its default.
    virtual OptionValues ToValues() const = 0;
    virtual void FromValues(const OptionValues& values) = 0;
};

struct CommonOption : Option {
    int logKeepPeriod = 1; // 1 day, 2 week, 3 half month, 4 month, 5 two, 6 three, 7 six months
    bool runAtLogOn = false;
    bool restoreLast = false;
    unsigned fullScreenView = 0; // 0: none
    QByteArray viewList;         // "id/name|id/name…", read only for the pages

    QString Group() const override;
    OptionValues ToValues() const override;
    void FromValues(const OptionValues& values) override;
};

constexpr const char kNamingRuleGuidChnStream[] = "GUID-CHN-STREAM-YYYYMMDD-HHMMSS";
// Seconds a record download may write nothing before it is stopped as stalled, unless set otherwise.
constexpr int kDefaultDownloadStallSeconds = 60;

struct FileSaveOption : Option {
    FileSaveOption();
    QString recordFolder;
    QString recordRule;
    QString pictureFolder;
    QString pictureRule;
    // Seconds a record download may write nothing before it is stopped as stalled.
    int downloadStallSeconds = kDefaultDownloadStallSeconds;

    QString Group() const override;
    OptionValues ToValues() const override;
    void FromValues(const OptionValues& values) override;
};

// Record format codes of downloads and clips.
constexpr int kRecordFormatOrv = 1;
constexpr int kRecordFormatAvi = 2;
constexpr int kRecordFormatMp4 = 3;

struct PlaybackOption : Option {
    int recordFormat = kRecordFormatMp4;
    int mergeMode = 0;      // 0 none, 1 first, 2 last
    int searchLocation = 0; // 0 cloud, 1 record server
    int priorPlay = 1;      // seconds
    bool recordServerPriority = false;
    bool previewOff = true;
    bool smartRecord = false;

    QString Group() const override;
    OptionValues ToValues() const override;
    void FromValues(const OptionValues& values) override;
};

// Display scales of the video options.
enum DisplayScale { ScaleAdaptive = 0, Scale16x9 = 1, Scale4x3 = 2, Scale1x1 = 3 };
// Picture formats of snapshots.
enum PictureFormat { PictureJpeg = 0, PictureBmp = 1 };

struct VideoOption : Option {
    int pictureFormat = PictureJpeg;
    int displayScale = ScaleAdaptive;
    int quality = 0; // 0 smooth, 1 clear, 2 HD
    int frameRate = 25;
    bool hardwareDecoder = false;
    bool smartRuleDisplay = true;
    int recordPacketType = kRecordFormatMp4;

    QString Group() const override;
    OptionValues ToValues() const override;
    void FromValues(const OptionValues& values) override;
};

struct ToolbarOption : Option {
    ToolbarOption();
    bool showAtStartup = true;
    QVector<int> previewButtons; // toolbar button ids, in order
    QVector<int> playbackButtons;

    QString Group() const override;
    OptionValues ToValues() const override;
    void FromValues(const OptionValues& values) override;
};

struct CustomizeAlarm {
    int id = 0;
    QByteArray typeName; // a translation key for the built-in types
    QByteArray soundFile;
    bool operator==(const CustomizeAlarm& other) const
    {
        return id == other.id && typeName == other.typeName && soundFile == other.soundFile;
    }
};

struct AlarmOption : Option {
    AlarmOption();
    QVector<CustomizeAlarm> alarms;

    // The sound of the alarm with that id; empty when there is none.
    QByteArray GetAlarmSound(int id) const;

    QString Group() const override;
    OptionValues ToValues() const override;
    void FromValues(const OptionValues& values) override;
};

// Encryption of the mail link.
enum EmailEncryption { EncryptNone = 0, EncryptSsl = 1, EncryptStartTls = 2 };

struct EmailOption : Option {
    EmailOption();
    QByteArray smtpServer;
    int encryption = EncryptNone;
    QMap<int, quint16> ports; // by encryption
    QByteArray sender;
    QByteArray user;
    QByteArray password; // in memory only; the file holds it enciphered
    QByteArray subject;
    QByteArray recipient1;
    QByteArray recipient2;
    QByteArray recipient3;
    // Passphrase of the password's cipher (a setting of its own); empty: the shared secret key.
    QString passwordKey;

    // The password cannot be enciphered: nothing is written.
    int Save() override;
    QString Group() const override;
    OptionValues ToValues() const override;
    void FromValues(const OptionValues& values) override;
};

} // namespace LxC
