/*
 * Holds a wall-clock date and time in a packed bit-field record of year (counted from 2000),
 * month, day, hour, minute and second, plus a separate millisecond count. Arithmetic goes through
 * Serial, the milliseconds since 2000-01-01 00:00 with no time zone, and SetSerial, which turns
 * such a count back into fields, so Add, spans and text output all normalize through that pair.
 * Epoch milliseconds and QDateTime are read and written as local time, while ISO 8601 parsing
 * keeps unzoned text as written and moves zoned text to local time.
 */
#include "CLxTime.h"

#include "CLxString.h"

#include <QDateTime>

#include <cctype>
#include <cstdio>

namespace
{

constexpr int64_t MsPerDay = 86400000;
constexpr int MinYear = 2000;
// The packed year field is six bits wide, offsets 0 to 63 from 2000, which fixes this range.
constexpr int MaxYear = 2063;

bool IsLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Months must be 1 to 12.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (months 1-12).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day at the year's end; e.g. 2000-01-01 gives y 1999,
    // era 4, yoe 399, doy 306, doe 146037 and finally 10957.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil: 10957 gives back 2000-01-01.
void CivilFromDays(int64_t z, int* y, int* m, int* d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (*m <= 2));
}

// Days from 1970-01-01 to 2000-01-01, that is 10957; Serial counts from this day.
const int64_t Epoch2000 = DaysFromCivil(2000, 1, 1);

// Reads exactly n digits.
bool Digits(const char*& p, int n, int* value)
{
    // Advances p by n only when all n characters are digits; on failure p is left where it was.
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(p[i])))
            return false;
        v = v * 10 + (p[i] - '0');
    }
    p += n;
    *value = v;
    return true;
}

} // namespace

// Packs into bits second 0-5, minute 6-11, hour 12-16, day 17-21, month 22-25 and year 26-31;
// LxPackedTimeFromU32 masks the same widths back out.
uint32_t LxPackedTimeToU32(const PackedTime& t)
{
    return uint32_t(t.second) | uint32_t(t.minute) << 6 | uint32_t(t.hour) << 12 | uint32_t(t.day) << 17 |
           uint32_t(t.month) << 22 | uint32_t(t.year) << 26;
}

PackedTime LxPackedTimeFromU32(uint32_t v)
{
    PackedTime t{};
    t.second = v & 0x3f;
    t.minute = (v >> 6) & 0x3f;
    t.hour = (v >> 12) & 0x1f;
    t.day = (v >> 17) & 0x1f;
    t.month = (v >> 22) & 0x0f;
    t.year = (v >> 26) & 0x3f;
    return t;
}

CLxTime::CLxTime(const PackedTime* time, uint32_t ms)
{
    if (time)
        m_time = *time;
    m_ms = ms;
}

CLxTime::CLxTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    Set(year, month, day, hour, minute, second, ms);
}

void CLxTime::Empty()
{
    m_time = PackedTime{};
    m_ms = 0;
}

bool CLxTime::IsEmpty() const
{
    return LxPackedTimeToU32(m_time) == 0 && m_ms == 0;
}

bool CLxTime::IsValid() const
{
    // Checks the day against the month's real length, so February 30 is invalid even though SetDay
    // accepts it.
    return m_time.month >= 1 && m_time.month <= 12 && m_time.day >= 1 &&
           m_time.day <= DaysInMonth(GetYear(), m_time.month) && m_time.hour < 24 && m_time.minute < 60 &&
           m_time.second < 60 && m_ms < 1000;
}

bool CLxTime::SetYear(int year)
{
    if (year < MinYear || year > MaxYear)
        return false;
    m_time.year = static_cast<uint32_t>(year - 2000);
    return true;
}

bool CLxTime::SetMonth(int month)
{
    if (month < 1 || month > 12)
        return false;
    m_time.month = static_cast<uint32_t>(month);
    return true;
}

bool CLxTime::SetDay(int day)
{
    // Only 1 to 31 is checked here, whatever the month; IsValid checks the real month length.
    if (day < 1 || day > 31)
        return false;
    m_time.day = static_cast<uint32_t>(day);
    return true;
}

bool CLxTime::SetHour(int hour)
{
    if (hour < 0 || hour > 23)
        return false;
    m_time.hour = static_cast<uint32_t>(hour);
    return true;
}

bool CLxTime::SetMinute(int minute)
{
    if (minute < 0 || minute > 59)
        return false;
    m_time.minute = static_cast<uint32_t>(minute);
    return true;
}

bool CLxTime::SetSecond(int second)
{
    if (second < 0 || second > 59)
        return false;
    m_time.second = static_cast<uint32_t>(second);
    return true;
}

bool CLxTime::SetMS(uint32_t ms)
{
    if (ms > 999)
        return false;
    m_ms = ms;
    return true;
}

bool CLxTime::Set(int year, int month, int day, int hour, int minute, int second, int ms)
{
    // Fields go into a scratch time so a failing argument leaves this one unchanged.
    CLxTime t;
    if (!t.SetYear(year) || !t.SetMonth(month) || !t.SetDay(day) || !t.SetHour(hour) || !t.SetMinute(minute) ||
        !t.SetSecond(second) || ms < 0 || !t.SetMS(static_cast<uint32_t>(ms)))
        return false;
    *this = t;
    return true;
}

int64_t CLxTime::Serial() const
{
    // the empty time (month and day 0) reads as 2000-01-01
    unsigned month = m_time.month ? m_time.month : 1;
    unsigned day = m_time.day ? m_time.day : 1;
    // A month past 12 carries into the year and a day past the month's end runs into the next
    // month: month 14 of 2001 counts as February 2002, and day 31 of February as 2 or 3 March.
    const int year = GetYear() + static_cast<int>((month - 1) / 12);
    int64_t days = DaysFromCivil(year, (month - 1) % 12 + 1, 1);
    days += day - 1 - Epoch2000;
    int64_t seconds = ((days * 24 + m_time.hour) * 60 + m_time.minute) * 60 + m_time.second;
    // Milliseconds of 1000 or more are simply added, so they too run over into the next second.
    return seconds * 1000 + m_ms;
}

bool CLxTime::SetSerial(int64_t serial)
{
    if (serial < 0)
        return false;
    // E.g. 90061001 gives one day and 3661001 ms, i.e. 2000-01-02 01:01:01.001.
    int64_t days = serial / MsPerDay;
    int64_t rest = serial % MsPerDay;
    int y, m, d;
    CivilFromDays(days + Epoch2000, &y, &m, &d);
    // Counts past 2063 do not fit the six-bit year and fail, leaving this time unchanged.
    if (y < MinYear || y > MaxYear)
        return false;
    m_time.year = static_cast<uint32_t>(y - 2000);
    m_time.month = static_cast<uint32_t>(m);
    m_time.day = static_cast<uint32_t>(d);
    m_time.hour = static_cast<uint32_t>(rest / 3600000);
    m_time.minute = static_cast<uint32_t>(rest / 60000 % 60);
    m_time.second = static_cast<uint32_t>(rest / 1000 % 60);
    m_ms = static_cast<uint32_t>(rest % 1000);
    return true;
}

// Adds a signed millisecond count through Serial; a result before 2000 or after 2063 returns false
// and keeps the old value.
bool CLxTime::Add(int64_t ms)
{
    CLxTime t(*this);
    if (!t.SetSerial(Serial() + ms))
        return false;
    *this = t;
    return true;
}

// Takes seconds, not milliseconds, and ignores a failed Add.
CLxTime& CLxTime::operator+=(int64_t seconds)
{
    Add(seconds * 1000);
    return *this;
}

// Signed difference a minus b in milliseconds.
int64_t CLxTime::GetTimeSpan(const CLxTime& a, const CLxTime& b)
{
    return a.Serial() - b.Serial();
}

int64_t operator-(const CLxTime& a, const CLxTime& b)
{
    return (a.Serial() - a.m_ms) / 1000 - (b.Serial() - b.m_ms) / 1000;
}

// Accepts a date in basic (20240315) or extended (2024-03-15) form, optionally followed by a time
// after T, t or a space, with optional seconds and fraction, then Z or a signed hour offset;
// surrounding spaces are skipped and any other text fails with this time unchanged.
bool CLxTime::ParseISO8601(const char* text)
{
    if (!text)
        return false;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!Digits(p, 4, &y))
        return false;
    // The date's separator decides the time's form too: an extended date needs hh:mm, a basic one
    // hhmm.
    const bool extended = *p == '-';
    if (extended)
        ++p;
    if (!Digits(p, 2, &mo))
        return false;
    if (extended && *p++ != '-')
        return false;
    if (!Digits(p, 2, &d))
        return false;
    // A space counts as the separator only when a digit follows, so trailing spaces after a bare
    // date still parse.
    if (*p == 'T' || *p == 't' || (*p == ' ' && std::isdigit(static_cast<unsigned char>(p[1])))) {
        ++p;
        if (!Digits(p, 2, &h))
            return false;
        if (extended && *p++ != ':')
            return false;
        if (!Digits(p, 2, &mi))
            return false;
        if ((extended && *p == ':') || (!extended && std::isdigit(static_cast<unsigned char>(*p)))) {
            if (extended)
                ++p;
            if (!Digits(p, 2, &s))
                return false;
            if (*p == '.' || *p == ',') {
                ++p;
                if (!std::isdigit(static_cast<unsigned char>(*p)))
                    return false;
                // Digits after the third get scale 0 and are dropped: .12345 gives 123 ms.
                int scale = 100;
                for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
                    ms += (*p - '0') * scale;
                    scale /= 10;
                }
            }
        }
    }
    bool zoned = false;
    int offsetMinutes = 0;
    if (*p == 'Z' || *p == 'z') {
        zoned = true;
        ++p;
    } else if (*p == '+' || *p == '-') {
        const int sign = *p++ == '-' ? -1 : 1;
        int oh, om = 0;
        if (!Digits(p, 2, &oh))
            return false;
        if (*p == ':')
            ++p;
        // The offset's minutes are optional: +02, +0200 and +02:00 all give 120 minutes.
        if (std::isdigit(static_cast<unsigned char>(*p)) && !Digits(p, 2, &om))
            return false;
        if (oh > 23 || om > 59)
            return false;
        zoned = true;
        offsetMinutes = sign * (oh * 60 + om);
    }
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p)
        return false;
    // Range checks come before the zone is applied, so a date such as 02-30 fails even with an
    // offset.
    if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
        return false;
    // Text without a zone is taken as the stored wall time with no conversion.
    if (!zoned) {
        CLxTime t;
        if (!t.Set(y, mo, d, h, mi, s, ms))
            return false;
        *this = t;
        return true;
    }
    // A zoned time becomes UTC milliseconds since 1970 with the offset subtracted: 10:20+02:00
    // gives 08:20 UTC, which FromEpochMS then turns into local time.
    const int64_t utcMs =
        (((DaysFromCivil(y, mo, d) * 24 + h) * 60 + mi) * 60 + s) * 1000LL + ms - int64_t(offsetMinutes) * 60000;
    CLxTime t;
    if (!t.FromEpochMS(utcMs))
        return false;
    *this = t;
    return true;
}

int CLxTime::BuildISO8601(CLxString* text) const
{
    if (!text)
        return -1;
    // a day past the month's end or 1000 ms and more (an engine record may carry either) run on,
    // so that the text names the same instant as the arithmetic and parses back to it
    CLxTime t(*this);
    // The empty time is printed from its own fields rather than normalized to 2000-01-01.
    if (!IsEmpty())
        t.SetSerial(Serial());
    text->Empty();
    text->Append("%04d-%02d-%02dT%02d:%02d:%02d.%03u", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(),
                 t.GetMinute(), t.GetSecond(), t.m_ms % 1000);
    return 0;
}

const char* CLxTime::ToString(CLxString* text, bool withMS) const
{
    if (!text)
        return "";
    CLxTime t(*this);
    if (!IsEmpty())
        t.SetSerial(Serial());
    text->Empty();
    text->Append("%04d-%02d-%02d %02d:%02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
                 t.GetSecond());
    if (withMS)
        text->Append(".%03u", t.m_ms % 1000);
    return text->GetBuffer();
}

QDateTime CLxTime::ToQDateTime() const
{
    // Empty, or a time that cannot be normalized, gives an invalid QDateTime; otherwise the fields
    // are read as local time.
    if (IsEmpty())
        return QDateTime();
    CLxTime normal;
    if (!normal.SetSerial(Serial()))
        return QDateTime();
    return QDateTime(QDate(normal.GetYear(), normal.GetMonth(), normal.GetDay()),
                     QTime(normal.GetHour(), normal.GetMinute(), normal.GetSecond(), static_cast<int>(normal.m_ms)),
                     Qt::LocalTime);
}

bool CLxTime::FromQDateTime(const QDateTime& time)
{
    if (!time.isValid())
        return false;
    // Converted to local time first, so the stored fields hold local wall time; dates outside 2000
    // to 2063 fail in Set.
    const QDateTime local = time.toLocalTime();
    return Set(local.date().year(), local.date().month(), local.date().day(), local.time().hour(),
               local.time().minute(), local.time().second(), local.time().msec());
}

int64_t CLxTime::ToEpochMS() const
{
    CLxTime normal;
    // Returns 0 when the time cannot be normalized.
    if (!normal.SetSerial(Serial()))
        return 0;
    const QDateTime t(QDate(normal.GetYear(), normal.GetMonth(), normal.GetDay()),
                      QTime(normal.GetHour(), normal.GetMinute(), normal.GetSecond(), static_cast<int>(normal.m_ms)),
                      Qt::LocalTime);
    return t.toMSecsSinceEpoch();
}

bool CLxTime::FromEpochMS(int64_t ms)
{
    return FromQDateTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime));
}

// If the clock's date lies outside 2000 to 2063, Set fails and t keeps its default value.
CLxTime CLxTime::Now()
{
    CLxTime t;
    t.FromQDateTime(QDateTime::currentDateTime());
    return t;
}
