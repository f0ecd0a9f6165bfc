#pragma once

#include <cstdint>

class CLxString;
class QDateTime;

// The packed 32-bit local date-time: second bits 0-5, minute 6-11, hour 12-16, day 17-21,
// month 22-25, year minus 2000 bits 26-31. All zero is the empty time.
struct PackedTime {
    uint32_t second : 6;
    uint32_t minute : 6;
    uint32_t hour : 5;
    uint32_t day : 5;
    uint32_t month : 4;
    uint32_t year : 6;
};
static_assert(sizeof(PackedTime) == 4, "PackedTime is one 32-bit word");

uint32_t LxPackedTimeToU32(const PackedTime& time);
PackedTime LxPackedTimeFromU32(uint32_t value);

// A PackedTime and milliseconds. Fields are checked one at a time (a day of 31 is accepted
// whatever the month); arithmetic and conversions read such a day as running into the next month.
class CLxTime
{
public:
    CLxTime() = default;
    CLxTime(const PackedTime* time, uint32_t ms = 0);
    // Stays empty when a field is out of range.
    CLxTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);

    void Empty();
    bool IsEmpty() const;
    // A date that exists in the calendar with every field in range.
    bool IsValid() const;

    int GetYear() const { return m_time.year + 2000; }
    int GetMonth() const { return m_time.month; }
    int GetDay() const { return m_time.day; }
    int GetHour() const { return m_time.hour; }
    int GetMinute() const { return m_time.minute; }
    int GetSecond() const { return m_time.second; }
    uint32_t GetMS() const { return m_ms; }
    // Each setter returns false and changes nothing for a value out of range
    // (year 2000-2063, month 1-12, day 1-31, hour 0-23, minute and second 0-59, ms 0-999).
    bool SetYear(int year);
    bool SetMonth(int month);
    bool SetDay(int day);
    bool SetHour(int hour);
    bool SetMinute(int minute);
    bool SetSecond(int second);
    bool SetMS(uint32_t ms);
    bool Set(int year, int month, int day, int hour, int minute, int second, int ms = 0);

    const PackedTime& GetPackedTime() const { return m_time; }
    void SetPackedTime(const PackedTime& time) { m_time = time; }
    uint32_t GetPacked() const { return LxPackedTimeToU32(m_time); }
    void SetPacked(uint32_t value) { m_time = LxPackedTimeFromU32(value); }

    // Adds milliseconds (negative goes back); false and unchanged when the result leaves 2000-2063.
    bool Add(int64_t ms);
    CLxTime& operator+=(int64_t seconds);

    // a - b in milliseconds.
    static int64_t GetTimeSpan(const CLxTime& a, const CLxTime& b);
    // a - b in whole seconds; milliseconds are not counted.
    friend int64_t operator-(const CLxTime& a, const CLxTime& b);
    friend bool operator>(const CLxTime& a, const CLxTime& b) { return a.Serial() > b.Serial(); }
    friend bool operator<(const CLxTime& a, const CLxTime& b) { return a.Serial() < b.Serial(); }
    friend bool operator>=(const CLxTime& a, const CLxTime& b) { return a.Serial() >= b.Serial(); }
    friend bool operator<=(const CLxTime& a, const CLxTime& b) { return a.Serial() <= b.Serial(); }
    friend bool operator==(const CLxTime& a, const CLxTime& b) { return a.Serial() == b.Serial(); }
    friend bool operator!=(const CLxTime& a, const CLxTime& b) { return a.Serial() != b.Serial(); }

    // Reads "YYYY-MM-DDThh:mm:ss[.fff][Z|+hh:mm|-hh:mm]" (also with a blank for "T", or the basic
    // form "YYYYMMDDThhmmss"); a zone moves the time into local time. False and unchanged on bad
    // text or a time outside 2000-2063.
    bool ParseISO8601(const char* text);
    // Writes "YYYY-MM-DDThh:mm:ss.fff" (local time, no zone) into text, replacing it; 0, -1 for null.
    int BuildISO8601(CLxString* text) const;
    // "YYYY-MM-DD hh:mm:ss", with ".fff" when withMS; replaces text; returns its buffer ("" for null).
    const char* ToString(CLxString* text, bool withMS) const;

    // Local wall-clock time; an empty time gives an invalid QDateTime.
    QDateTime ToQDateTime() const;
    bool FromQDateTime(const QDateTime& time);
    // Seconds and milliseconds since 1970-01-01 UTC, read in the local time zone.
    int64_t ToEpochMS() const;
    bool FromEpochMS(int64_t ms);
    int64_t ToEpochSeconds() const { return ToEpochMS() / 1000; }
    bool FromEpochSeconds(int64_t seconds) { return FromEpochMS(seconds * 1000); }
    static CLxTime Now();

private:
    // Milliseconds since 2000-01-01 00:00:00 of the wall clock.
    int64_t Serial() const;
    bool SetSerial(int64_t serial);

    PackedTime m_time{};
    uint32_t m_ms = 0;
};
