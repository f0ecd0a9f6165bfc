#pragma once

#include <QString>

#include <cstdint>

class QSettings;

struct TamsuPortValue {
    bool valid = false;
    uint16_t port = 0;
};

// The five texts of the EventHost group, as the settings page shows them.
struct TamsuEventHost {
    QString maxDevNum;
    QString maxEventRows;
    QString maxPicDays;
    QString pathDbs;
    QString pathPic;
};

// The values handed to the event server; valid is false when a number does not fit its width.
struct TamsuLimits {
    bool valid = false;
    uint16_t maxDevNum = 0;
    uint16_t maxPicDays = 0;
    uint32_t maxEventRows = 0;
    QString pathPic;
    QString pathDbs;
};

// Reading and checking "TamsuServer.ini"; no widgets involved.
namespace TamsuSettings
{
constexpr uint16_t DefaultPort = 8432;
constexpr uint32_t MinEventRows = 100000;
constexpr uint32_t MaxEventRows = 2147483647;

// "port" at the top level; missing means 8432, anything not within 1..65535 is invalid.
TamsuPortValue ReadPort(QSettings& settings);
void WritePort(QSettings& settings, uint16_t port);
TamsuEventHost ReadTexts(QSettings& settings);
void WriteTexts(QSettings& settings, const TamsuEventHost& texts);
TamsuLimits ReadLimits(QSettings& settings);

// An empty or non-numeric text reads as 0; false for a number outside 0..65535.
bool ParseUInt16(const QString& text, uint16_t* value);
// Text that does not parse as an unsigned 32-bit number reads as 0.
uint32_t ParseUInt32(const QString& text);
// MaxEventRows kept within 100000..2147483647.
QString ClampEventRows(const QString& text);
} // namespace TamsuSettings
