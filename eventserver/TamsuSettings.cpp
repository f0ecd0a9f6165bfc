/*
 * Converts between the ini keys and the settings structs and parses their numeric texts. Reading
 * keeps the texts exactly as stored; only ReadLimits and ReadPort turn them into numbers with a
 * validity flag.
 */
#include "TamsuSettings.h"

#include <QSettings>

namespace TamsuSettings
{

TamsuPortValue ReadPort(QSettings& settings)
{
    TamsuPortValue result;
    const QVariant value = settings.value(QStringLiteral("port"));
    // A missing key is valid and means DefaultPort; a present value of 0, one above 65535, or one
    // that is not a number gives valid false and port 0.
    if (!value.isValid()) {
        result.valid = true;
        result.port = DefaultPort;
        return result;
    }
    bool ok = false;
    const qlonglong port = value.toString().trimmed().toLongLong(&ok);
    if (ok && port >= 1 && port <= 65535) {
        result.valid = true;
        result.port = uint16_t(port);
    }
    return result;
}

void WritePort(QSettings& settings, uint16_t port)
{
    settings.setValue(QStringLiteral("port"), int(port));
}

TamsuEventHost ReadTexts(QSettings& settings)
{
    TamsuEventHost t;
    t.maxDevNum = settings.value(QStringLiteral("EventHost/MaxDevNum")).toString();
    t.maxEventRows = settings.value(QStringLiteral("EventHost/MaxEventRows")).toString();
    t.maxPicDays = settings.value(QStringLiteral("EventHost/MaxPicDays")).toString();
    t.pathDbs = settings.value(QStringLiteral("EventHost/PathDbs")).toString();
    t.pathPic = settings.value(QStringLiteral("EventHost/PathPic")).toString();
    return t;
}

void WriteTexts(QSettings& settings, const TamsuEventHost& t)
{
    settings.setValue(QStringLiteral("EventHost/MaxDevNum"), t.maxDevNum);
    settings.setValue(QStringLiteral("EventHost/MaxEventRows"), t.maxEventRows);
    settings.setValue(QStringLiteral("EventHost/MaxPicDays"), t.maxPicDays);
    settings.setValue(QStringLiteral("EventHost/PathDbs"), t.pathDbs);
    settings.setValue(QStringLiteral("EventHost/PathPic"), t.pathPic);
}

TamsuLimits ReadLimits(QSettings& settings)
{
    const TamsuEventHost t = ReadTexts(settings);
    TamsuLimits limits;
    // The && stops at a refused MaxDevNum, leaving maxPicDays at 0; MaxEventRows plays no part in
    // valid, and text that does not parse becomes 0.
    limits.valid = ParseUInt16(t.maxDevNum, &limits.maxDevNum) && ParseUInt16(t.maxPicDays, &limits.maxPicDays);
    limits.maxEventRows = ParseUInt32(t.maxEventRows);
    limits.pathPic = t.pathPic;
    limits.pathDbs = t.pathDbs;
    return limits;
}

bool ParseUInt16(const QString& text, uint16_t* value)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    // Non-numeric text, the empty string included, counts as success with 0; an out-of-range
    // number returns false and leaves *value as it was. For example, " 42 " gives 42 and "-1"
    // gives false.
    if (!ok) {
        *value = 0;
        return true;
    }
    if (n < 0 || n > 65535)
        return false;
    *value = uint16_t(n);
    return true;
}

uint32_t ParseUInt32(const QString& text)
{
    bool ok = false;
    const uint n = text.trimmed().toUInt(&ok);
    return ok ? n : 0;
}

QString ClampEventRows(const QString& text)
{
    const uint32_t rows = ParseUInt32(text);
    if (rows < MinEventRows)
        return QString::number(MinEventRows);
    if (rows > MaxEventRows)
        return QString::number(MaxEventRows);
    // An in-range text comes back unchanged, surrounding spaces included, since only the parsed
    // copy was trimmed.
    return text;
}

} // namespace TamsuSettings
