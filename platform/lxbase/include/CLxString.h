#pragma once

#include <cstddef>

// Heap text. GetBuffer never returns null: an empty string gives "".
class CLxString
{
public:
    CLxString() = default;
    CLxString(const char* text);
    CLxString(const CLxString& other);
    CLxString(CLxString&& other) noexcept;
    CLxString& operator=(const CLxString& other);
    CLxString& operator=(CLxString&& other) noexcept;
    CLxString& operator=(const char* text);
    ~CLxString();

    // printf-style append; returns the new length, -1 on a format error or exhausted memory.
    int Append(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Replaces the text by a copy (null empties it); 0, -1 when memory is exhausted.
    int Copy(const char* text);
    int Copy(const CLxString& other)
    {
        return Copy(other.GetBuffer());
    }
    void Empty();

    const char* GetBuffer() const
    {
        return m_text ? m_text : "";
    }
    char* GetBuffer()
    {
        return m_text ? m_text : const_cast<char*>("");
    }
    size_t GetLength() const
    {
        return m_length;
    }
    bool IsEmpty() const
    {
        return m_length == 0;
    }
    bool IsEqual(const char* text) const
    {
        return IsEqual(GetBuffer(), text);
    }
    bool IsEqual(const CLxString& other) const
    {
        return IsEqual(GetBuffer(), other.GetBuffer());
    }

    // A malloc'd copy (release with free), null for null.
    static char* Clone(const char* text);
    // True for null or "".
    static bool IsEmpty(const char* text)
    {
        return !text || !*text;
    }
    // Byte-wise equality; null equals "".
    static bool IsEqual(const char* a, const char* b);

private:
    char* m_text = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
};
