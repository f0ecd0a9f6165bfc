/*
 * Manages a malloc'd, NUL-terminated text buffer with its length and capacity, plus static helpers
 * for cloning and null-tolerant comparison. Copy replaces the whole text, Append formats onto the
 * end and grows the buffer by doubling, and the move operations hand the buffer over and leave the
 * source with no buffer.
 */
#include "CLxString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

CLxString::CLxString(const char* text)
{
    Copy(text);
}

CLxString::CLxString(const CLxString& other)
{
    Copy(other.GetBuffer());
}

CLxString::CLxString(CLxString&& other) noexcept
    : m_text(std::exchange(other.m_text, nullptr)), m_length(std::exchange(other.m_length, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

CLxString& CLxString::operator=(const CLxString& other)
{
    if (this != &other)
        Copy(other.GetBuffer());
    return *this;
}

CLxString& CLxString::operator=(CLxString&& other) noexcept
{
    if (this != &other) {
        std::free(m_text);
        m_text = std::exchange(other.m_text, nullptr);
        m_length = std::exchange(other.m_length, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

CLxString& CLxString::operator=(const char* text)
{
    Copy(text);
    return *this;
}

CLxString::~CLxString()
{
    std::free(m_text);
}

int CLxString::Copy(const char* text)
{
    // Null and empty input both leave no buffer at all rather than an allocated empty string.
    if (!text || !*text) {
        Empty();
        return 0;
    }
    size_t length = std::strlen(text);
    // text may point into our own buffer, so build the new one first
    char* copy = static_cast<char*>(std::malloc(length + 1));
    // On allocation failure the old text is kept and -1 is returned.
    if (!copy)
        return -1;
    std::memcpy(copy, text, length + 1);
    std::free(m_text);
    m_text = copy;
    m_length = length;
    m_capacity = length + 1;
    return 0;
}

void CLxString::Empty()
{
    std::free(m_text);
    m_text = nullptr;
    m_length = 0;
    m_capacity = 0;
}

int CLxString::Append(const char* format, ...)
{
    if (!format)
        return static_cast<int>(m_length);
    va_list args;
    va_start(args, format);
    va_list probe;
    va_copy(probe, args);
    // The length is measured on a copy of the argument list because a va_list that vsnprintf has
    // consumed cannot be read again.
    int extra = std::vsnprintf(nullptr, 0, format, probe);
    va_end(probe);
    if (extra < 0) {
        va_end(args);
        return -1;
    }
    // an argument may point into our own buffer: format aside before growing it
    char* piece = static_cast<char*>(std::malloc(static_cast<size_t>(extra) + 1));
    if (!piece) {
        va_end(args);
        return -1;
    }
    std::vsnprintf(piece, static_cast<size_t>(extra) + 1, format, args);
    va_end(args);
    size_t need = m_length + static_cast<size_t>(extra) + 1;
    if (need > m_capacity) {
        // Capacity starts at 16 and doubles until it fits: appending 20 characters to an empty
        // string needs 21 bytes, giving 16 then 32.
        size_t capacity = m_capacity ? m_capacity : 16;
        while (capacity < need)
            capacity *= 2;
        char* grown = static_cast<char*>(std::realloc(m_text, capacity));
        // A failed realloc leaves the old buffer in place, so the string is unchanged.
        if (!grown) {
            std::free(piece);
            return -1;
        }
        m_text = grown;
        m_capacity = capacity;
    }
    std::memcpy(m_text + m_length, piece, static_cast<size_t>(extra) + 1);
    std::free(piece);
    m_length += static_cast<size_t>(extra);
    // Returns the new total length, not the number of characters added.
    return static_cast<int>(m_length);
}

// The caller frees the result with std::free; null input gives null.
char* CLxString::Clone(const char* text)
{
    if (!text)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy)
        std::memcpy(copy, text, length + 1);
    return copy;
}

bool CLxString::IsEqual(const char* a, const char* b)
{
    // A null pointer compares as the empty string, so IsEqual(nullptr, "") is true.
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}
