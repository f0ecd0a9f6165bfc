/*
 * Defines the option groups that the settings store loads and saves. Each group turns its fields
 * into a flat string map keyed by setting name and back. FromValues starts from a freshly built
 * default object, so fields read through the Read helpers keep their default when the key is
 * missing or cannot be parsed. Save hands ToValues to the store's SaveGroup, and Reset reloads
 * from either an empty map or the saved group. Lists such as alarms and ports become numbered
 * keys, and the email password is stored only after it is enciphered with the option's key.
 */
#include "LxCOptions.h"

#include "LxCConfiguration.h"

#include <NeltaCore.h>
#include <NeltaUtility.h>

#include <QDir>
#include <QStandardPaths>
#include <QStringList>

namespace
{

// Type names of the built-in alarms. The AlarmOption constructor gives them ids 1 to 8 in this
// order.
const char* const kBuiltInAlarms[] = {"K2220_MobeileDetection", "K2221_AudioVedioAbnor", "K2222_AlarmIn",
                                      "K2223_AIAlarm",          "K2225_DeviceErr",       "K2226_AccessControl",
                                      "K2227_OtherAlarm",       "K2228_UserDefineType"};

QString Flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

bool ReadFlag(const LxC::OptionValues& values, const char* key, bool fallback)
{
    // Trimmed and case-insensitive: " TRUE " and "1" read true, "false" and "0" read false. An
    // absent key or text such as "yes" gives the fallback.
    const QString text = values.value(QLatin1String(key)).trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

int ReadInt(const LxC::OptionValues& values, const char* key, int fallback)
{
    bool ok = false;
    // An absent key, or text that is not a whole integer such as "12abc", gives the fallback.
    const int value = values.value(QLatin1String(key)).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

QString ReadText(const LxC::OptionValues& values, const char* key, const QString& fallback)
{
    const auto found = values.constFind(QLatin1String(key));
    // The fallback applies only to an absent key; a key saved with an empty value stays empty.
    return found == values.cend() ? fallback : found.value();
}

QByteArray ReadBytes(const LxC::OptionValues& values, const char* key, const QByteArray& fallback)
{
    const auto found = values.constFind(QLatin1String(key));
    return found == values.cend() ? fallback : found.value().toUtf8();
}

QString IdList(const QVector<int>& ids)
{
    // {2, 3, 5} becomes "2,3,5", and an empty list becomes an empty string.
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QVector<int> ReadIdList(const LxC::OptionValues& values, const char* key, const QVector<int>& fallback)
{
    const auto found = values.constFind(QLatin1String(key));
    // An absent key gives the fallback, but a present empty value gives an empty list, so a
    // toolbar saved with no buttons stays empty.
    if (found == values.cend())
        return fallback;
    QVector<int> ids;
    for (const QString& part : found.value().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        // Entries that are not integers are dropped, so "1,x,,3" gives {1, 3}.
        if (ok)
            ids << id;
    }
    return ids;
}

QString UserFolder(QStandardPaths::StandardLocation location)
{
    // The result is a "Dalix" subfolder of the given standard location, or of the home folder when
    // Qt reports none.
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Dalix"));
}

} // namespace

namespace LxC
{

int Option::Save()
{
    // Returns SaveGroup's result: 0 once the file is committed, -1 on a write failure.
    return LxCConfiguration::GetLxCConfig()->SaveGroup(Group(), ToValues());
}

void Option::Reset(bool defaults)
{
    // With defaults true, an empty map makes FromValues restore constructor values. Otherwise the
    // fields go back to the last saved or read group, and unsaved edits are lost.
    FromValues(defaults ? OptionValues() : LxCConfiguration::GetLxCConfig()->SavedGroup(Group()));
}

QString CommonOption::Group() const
{
    return QStringLiteral("Common");
}

OptionValues CommonOption::ToValues() const
{
    return {{QStringLiteral("LogKeepPeriod"), QString::number(logKeepPeriod)},
            {QStringLiteral("RunAtLogOn"), Flag(runAtLogOn)},
            {QStringLiteral("RestoreLast"), Flag(restoreLast)},
            {QStringLiteral("FullScreenView"), QString::number(fullScreenView)},
            {QStringLiteral("ViewList"), QString::fromUtf8(viewList)}};
}

void CommonOption::FromValues(const OptionValues& values)
{
    // A default-built object supplies the fallback for each field read below.
    const CommonOption defaults;
    logKeepPeriod = ReadInt(values, "LogKeepPeriod", defaults.logKeepPeriod);
    runAtLogOn = ReadFlag(values, "RunAtLogOn", defaults.runAtLogOn);
    restoreLast = ReadFlag(values, "RestoreLast", defaults.restoreLast);
    // FullScreenView has no fallback: an absent or unparsable value reads as 0.
    fullScreenView = values.value(QStringLiteral("FullScreenView")).toUInt();
    viewList = ReadBytes(values, "ViewList", defaults.viewList);
}

// Record and picture folders default to the user's Movies and Pictures locations, and both naming
// rules default to kNamingRuleGuidChnStream.
FileSaveOption::FileSaveOption()
    : recordFolder(UserFolder(QStandardPaths::MoviesLocation)), recordRule(QLatin1String(kNamingRuleGuidChnStream)),
      pictureFolder(UserFolder(QStandardPaths::PicturesLocation)), pictureRule(QLatin1String(kNamingRuleGuidChnStream))
{
}

QString FileSaveOption::Group() const
{
    return QStringLiteral("FileSave");
}

OptionValues FileSaveOption::ToValues() const
{
    return {{QStringLiteral("RecordFolder"), recordFolder},
            {QStringLiteral("RecordRule"), recordRule},
            {QStringLiteral("PictureFolder"), pictureFolder},
            {QStringLiteral("PictureRule"), pictureRule},
            {QStringLiteral("DownloadStallSeconds"), QString::number(downloadStallSeconds)}};
}

void FileSaveOption::FromValues(const OptionValues& values)
{
    const FileSaveOption defaults;
    recordFolder = ReadText(values, "RecordFolder", defaults.recordFolder);
    recordRule = ReadText(values, "RecordRule", defaults.recordRule);
    pictureFolder = ReadText(values, "PictureFolder", defaults.pictureFolder);
    pictureRule = ReadText(values, "PictureRule", defaults.pictureRule);
    downloadStallSeconds = ReadInt(values, "DownloadStallSeconds", defaults.downloadStallSeconds);
    // A saved stall time of 0 or -5 is replaced by the default, as is an absent or unparsable one.
    if (downloadStallSeconds <= 0)
        downloadStallSeconds = defaults.downloadStallSeconds;
}

QString PlaybackOption::Group() const
{
    return QStringLiteral("Playback");
}

OptionValues PlaybackOption::ToValues() const
{
    return {{QStringLiteral("RecordFormat"), QString::number(recordFormat)},
            {QStringLiteral("MergeMode"), QString::number(mergeMode)},
            {QStringLiteral("SearchLocation"), QString::number(searchLocation)},
            {QStringLiteral("PriorPlay"), QString::number(priorPlay)},
            {QStringLiteral("RecordServerPriority"), Flag(recordServerPriority)},
            {QStringLiteral("PreviewOff"), Flag(previewOff)},
            {QStringLiteral("SmartRecord"), Flag(smartRecord)}};
}

void PlaybackOption::FromValues(const OptionValues& values)
{
    const PlaybackOption defaults;
    recordFormat = ReadInt(values, "RecordFormat", defaults.recordFormat);
    mergeMode = ReadInt(values, "MergeMode", defaults.mergeMode);
    searchLocation = ReadInt(values, "SearchLocation", defaults.searchLocation);
    priorPlay = ReadInt(values, "PriorPlay", defaults.priorPlay);
    recordServerPriority = ReadFlag(values, "RecordServerPriority", defaults.recordServerPriority);
    previewOff = ReadFlag(values, "PreviewOff", defaults.previewOff);
    smartRecord = ReadFlag(values, "SmartRecord", defaults.smartRecord);
}

QString VideoOption::Group() const
{
    return QStringLiteral("Video");
}

OptionValues VideoOption::ToValues() const
{
    // DisplayScale is stored as its number, and the store's ApplyDisplayScale maps it back to a
    // ratio.
    return {{QStringLiteral("PictureFormat"), QString::number(pictureFormat)},
            {QStringLiteral("DisplayScale"), QString::number(displayScale)},
            {QStringLiteral("Quality"), QString::number(quality)},
            {QStringLiteral("FrameRate"), QString::number(frameRate)},
            {QStringLiteral("HardwareDecoder"), Flag(hardwareDecoder)},
            {QStringLiteral("SmartRuleDisplay"), Flag(smartRuleDisplay)},
            {QStringLiteral("RecordPacketType"), QString::number(recordPacketType)}};
}

void VideoOption::FromValues(const OptionValues& values)
{
    const VideoOption defaults;
    pictureFormat = ReadInt(values, "PictureFormat", defaults.pictureFormat);
    displayScale = ReadInt(values, "DisplayScale", defaults.displayScale);
    quality = ReadInt(values, "Quality", defaults.quality);
    frameRate = ReadInt(values, "FrameRate", defaults.frameRate);
    hardwareDecoder = ReadFlag(values, "HardwareDecoder", defaults.hardwareDecoder);
    smartRuleDisplay = ReadFlag(values, "SmartRuleDisplay", defaults.smartRuleDisplay);
    recordPacketType = ReadInt(values, "RecordPacketType", defaults.recordPacketType);
}

// Default button ids for the two toolbars, kept in the order given.
ToolbarOption::ToolbarOption() : previewButtons{0, 1, 2, 3, 4, 5, 6, 7, 8}, playbackButtons{2, 3, 5, 9, 10, 11, 8} {}

QString ToolbarOption::Group() const
{
    return QStringLiteral("Toolbar");
}

OptionValues ToolbarOption::ToValues() const
{
    // Button lists are written with IdList and read back with ReadIdList, which keeps their order.
    return {{QStringLiteral("ShowAtStartup"), Flag(showAtStartup)},
            {QStringLiteral("PreviewButtons"), IdList(previewButtons)},
            {QStringLiteral("PlaybackButtons"), IdList(playbackButtons)}};
}

void ToolbarOption::FromValues(const OptionValues& values)
{
    const ToolbarOption defaults;
    showAtStartup = ReadFlag(values, "ShowAtStartup", defaults.showAtStartup);
    previewButtons = ReadIdList(values, "PreviewButtons", defaults.previewButtons);
    playbackButtons = ReadIdList(values, "PlaybackButtons", defaults.playbackButtons);
}

AlarmOption::AlarmOption()
{
    // Ids run from 1 upward in table order, and each alarm starts with an empty sound file.
    int id = 0;
    for (const char* key : kBuiltInAlarms)
        alarms.append({++id, QByteArray(key), QByteArray()});
}

QByteArray AlarmOption::GetAlarmSound(int id) const
{
    // Returns the sound of the first alarm with that id, or an empty array when none matches.
    for (const CustomizeAlarm& alarm : alarms) {
        if (alarm.id == id)
            return alarm.soundFile;
    }
    return QByteArray();
}

QString AlarmOption::Group() const
{
    return QStringLiteral("Alarm");
}

OptionValues AlarmOption::ToValues() const
{
    // Saved as Count plus three keys per alarm, numbered from 1 by position. Two alarms give
    // Count, Alarm1Id, Alarm1Type, Alarm1Sound, Alarm2Id and so on: seven keys in all. The stored
    // id can differ from the position.
    OptionValues values{{QStringLiteral("Count"), QString::number(alarms.size())}};
    for (int i = 0; i < alarms.size(); ++i) {
        const QString prefix = QStringLiteral("Alarm%1").arg(i + 1);
        values.insert(prefix + QLatin1String("Id"), QString::number(alarms.at(i).id));
        values.insert(prefix + QLatin1String("Type"), QString::fromUtf8(alarms.at(i).typeName));
        values.insert(prefix + QLatin1String("Sound"), QString::fromUtf8(alarms.at(i).soundFile));
    }
    return values;
}

void AlarmOption::FromValues(const OptionValues& values)
{
    bool ok = false;
    // Count decides how many numbered entries are read; any numbered keys beyond it are ignored.
    const int count = values.value(QStringLiteral("Count")).toInt(&ok);
    // An absent, non-numeric or negative Count restores the built-in list, while Count=0 gives no
    // alarms at all.
    if (!ok || count < 0) {
        alarms = AlarmOption().alarms;
        return;
    }
    alarms.clear();
    for (int i = 0; i < count; ++i) {
        const QString prefix = QStringLiteral("Alarm%1").arg(i + 1);
        CustomizeAlarm alarm;
        // A missing AlarmNId falls back to the position N, but a present non-numeric one reads as
        // 0. A missing type or sound reads as empty.
        alarm.id = values.value(prefix + QLatin1String("Id"), QString::number(i + 1)).toInt();
        alarm.typeName = values.value(prefix + QLatin1String("Type")).toUtf8();
        alarm.soundFile = values.value(prefix + QLatin1String("Sound")).toUtf8();
        alarms.append(alarm);
    }
}

// Default port per encryption kind: 25 with none, 465 with SSL and 587 with STARTTLS.
EmailOption::EmailOption() : ports{{EncryptNone, 25}, {EncryptSsl, 465}, {EncryptStartTls, 587}} {}

int EmailOption::Save()
{
    // This replaces the base Save so the password can be added enciphered; ToValues never carries
    // it.
    OptionValues values = ToValues();
    // An empty password writes no Password key. Because SaveGroup replaces the whole group, any
    // password stored earlier is removed.
    if (!password.isEmpty()) {
        QString cipher;
        // If enciphering fails, nothing is written and -1 is returned, the same result as a write
        // failure.
        if (!NeltaUtility::EncryptStringEx(QString::fromUtf8(password), cipher, passwordKey)) {
            NELTA_LOG(NELTA_DBG_ERROR, "cannot encipher the password");
            return -1;
        }
        values.insert(QStringLiteral("Password"), cipher);
    }
    return LxCConfiguration::GetLxCConfig()->SaveGroup(Group(), values);
}

QString EmailOption::Group() const
{
    return QStringLiteral("Email");
}

OptionValues EmailOption::ToValues() const
{
    // The password goes in only enciphered, by Save.
    OptionValues values{{QStringLiteral("SmtpServer"), QString::fromUtf8(smtpServer)},
                        {QStringLiteral("Encryption"), QString::number(encryption)},
                        {QStringLiteral("Sender"), QString::fromUtf8(sender)},
                        {QStringLiteral("User"), QString::fromUtf8(user)},
                        {QStringLiteral("Subject"), QString::fromUtf8(subject)},
                        {QStringLiteral("Recipient1"), QString::fromUtf8(recipient1)},
                        {QStringLiteral("Recipient2"), QString::fromUtf8(recipient2)},
                        {QStringLiteral("Recipient3"), QString::fromUtf8(recipient3)},
                        {QStringLiteral("PasswordKey"), passwordKey}};
    // Each port is saved under "Port" followed by its encryption kind number.
    for (auto port = ports.cbegin(); port != ports.cend(); ++port)
        values.insert(QStringLiteral("Port%1").arg(port.key()), QString::number(port.value()));
    return values;
}

void EmailOption::FromValues(const OptionValues& values)
{
    const EmailOption defaults;
    smtpServer = ReadBytes(values, "SmtpServer", defaults.smtpServer);
    encryption = ReadInt(values, "Encryption", defaults.encryption);
    sender = ReadBytes(values, "Sender", defaults.sender);
    user = ReadBytes(values, "User", defaults.user);
    subject = ReadBytes(values, "Subject", defaults.subject);
    recipient1 = ReadBytes(values, "Recipient1", defaults.recipient1);
    recipient2 = ReadBytes(values, "Recipient2", defaults.recipient2);
    recipient3 = ReadBytes(values, "Recipient3", defaults.recipient3);
    passwordKey = ReadText(values, "PasswordKey", defaults.passwordKey);
    // Ports start from the defaults, and each PortN key overrides or adds one kind.
    ports = defaults.ports;
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        if (!value.key().startsWith(QLatin1String("Port")))
            continue;
        bool keyOk = false, portOk = false;
        const int kind = value.key().mid(4).toInt(&keyOk);
        const uint port = value.value().toUInt(&portOk);
        // A kind that is not a number, a bad port, or a port above 65535 is skipped, so
        // Port2=70000 leaves kind 2 as it was.
        if (keyOk && portOk && port <= 0xffff)
            ports.insert(kind, quint16(port));
    }
    // The field is cleared first, so an absent, empty or undecipherable stored password leaves it
    // empty. Deciphering uses the passwordKey just read.
    password.clear();
    const QString cipher = values.value(QStringLiteral("Password"));
    QString clear;
    if (!cipher.isEmpty()) {
        if (NeltaUtility::DecryptStringEx(cipher, clear, passwordKey))
            password = clear.toUtf8();
        else
            NELTA_LOG(NELTA_DBG_ERROR, "the stored password cannot be deciphered with its key");
    }
}

} // namespace LxC
