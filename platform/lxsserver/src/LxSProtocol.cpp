/*
 * Parses one request line into LxSRequest in two passes. First, RequestCheck walks the raw bytes
 * against the JSON grammar and rejects repeated keys, invalid UTF-8, and containers nested deeper
 * or holding more than kLxSMaxDepth and kLxSMaxMembers allow. Only a line it accepts goes on to
 * QJsonDocument, whose object yields op, account and password. RequestCheck is a recursive descent
 * reader whose methods share one cursor, m_p, moved forward up to m_end. Each method returns false
 * at the first byte that does not fit.
 */
#include "LxSProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <vector>

namespace
{

// Strict check of one JSON text (RFC 8259) before Qt's reader sees it. Qt 5.15's reader keeps the
// memory of an object or array that a repeated key replaces, so a text with a repeated key never
// reaches it; nesting and member counts are bounded to what a request can need.
class RequestCheck
{
public:
    RequestCheck(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    // The whole buffer must be one value with only whitespace around it. A trailing newline
    // passes, but a second value does not.
    bool Document()
    {
        Space();
        if (!Value(0))
            return false;
        Space();
        return m_p == m_end;
    }

private:
    void Space()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool Take(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    // depth counts open containers, so the top-level object is depth 1. Any other first byte goes
    // to Number, which refuses anything that is not a number.
    bool Value(int depth)
    {
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case '{':
            return Object(depth + 1);
        case '[':
            return Array(depth + 1);
        case '"':
            return String(nullptr);
        case 't':
            return Word("true");
        case 'f':
            return Word("false");
        case 'n':
            return Word("null");
        default:
            return Number();
        }
    }

    bool Object(int depth)
    {
        // When kLxSMaxDepth containers are already open, one more is refused.
        if (depth > kLxSMaxDepth)
            return false;
        ++m_p;
        Space();
        if (Take('}'))
            return true;
        std::vector<QString> keys;
        for (;;) {
            QString key;
            Space();
            // The count is checked before each key is read, so an object holds at most
            // kLxSMaxMembers members.
            if (int(keys.size()) >= kLxSMaxMembers || !String(&key))
                return false;
            // Keys are compared after their escapes are resolved. The cap on members keeps this
            // linear scan short.
            for (const QString& seen : keys)
                if (seen == key)
                    return false;
            keys.push_back(key);
            Space();
            if (!Take(':'))
                return false;
            Space();
            if (!Value(depth))
                return false;
            Space();
            if (Take('}'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    bool Array(int depth)
    {
        if (depth > kLxSMaxDepth)
            return false;
        ++m_p;
        Space();
        if (Take(']'))
            return true;
        // count is the number of the element about to be read, so an array holds at most
        // kLxSMaxMembers elements.
        for (int count = 1;; ++count) {
            Space();
            if (count > kLxSMaxMembers || !Value(depth))
                return false;
            Space();
            if (Take(']'))
                return true;
            if (!Take(','))
                return false;
        }
    }

    static int Hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // One UTF-8 sequence, shortest form, no surrogates; m_p is past its first byte.
    bool Utf8(unsigned char lead)
    {
        int more = 0;
        unsigned min = 0;
        unsigned code = 0;
        // Lead bytes 0xc0, 0xc1 and those above 0xf4 are refused outright, since they can only
        // start overlong or out-of-range sequences.
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1, code = lead & 0x1f, min = 0x80;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2, code = lead & 0x0f, min = 0x800;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3, code = lead & 0x07, min = 0x10000;
        } else {
            return false;
        }
        for (; more > 0; --more, ++m_p) {
            // Each continuation byte must lie inside the buffer and have the form 10xxxxxx.
            if (m_p >= m_end || (uchar(*m_p) & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (uchar(*m_p) & 0x3f);
        }
        // Overlong three- and four-byte forms fall below min: E0 80 80 decodes to 0, which is
        // below 0x800. F4 90 80 80 gives 0x110000, which is out of range, and ED A0 80 gives
        // 0xD800, a surrogate.
        return code >= min && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    }

    // A string; its text (as UTF-16 code units, escapes resolved) goes to text when asked for, so that
    // "op" and "\u006fp" count as the same key.
    bool String(QString* text)
    {
        if (!Take('"'))
            return false;
        for (;;) {
            if (m_p >= m_end)
                return false;
            // start keeps the first byte, so a multi-byte sequence can be decoded whole after Utf8
            // has moved past it.
            const char* start = m_p;
            const unsigned char c = uchar(*m_p++);
            if (c == '"')
                return true;
            // Raw control characters are not allowed inside a JSON string and must be escaped.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (m_p >= m_end)
                    return false;
                const char e = *m_p++;
                ushort unit = 0;
                switch (e) {
                case '"':
                case '\\':
                case '/':
                    unit = ushort(e);
                    break;
                case 'b':
                    unit = '\b';
                    break;
                case 'f':
                    unit = '\f';
                    break;
                case 'n':
                    unit = '\n';
                    break;
                case 'r':
                    unit = '\r';
                    break;
                case 't':
                    unit = '\t';
                    break;
                case 'u':
                    // Exactly four hex digits must follow, and each such escape becomes one UTF-16
                    // unit.
                    if (m_end - m_p < 4)
                        return false;
                    for (int i = 0; i < 4; ++i) {
                        const int h = Hex(*m_p++);
                        if (h < 0)
                            return false;
                        unit = ushort((unit << 4) | h);
                    }
                    break;
                default:
                    return false;
                }
                if (text)
                    text->append(QChar(unit));
            } else if (c < 0x80) {
                if (text)
                    text->append(QLatin1Char(char(c)));
            } else {
                // The same bytes that Utf8 accepted, from start up to m_p, are then decoded into
                // text.
                if (!Utf8(c))
                    return false;
                if (text)
                    text->append(QString::fromUtf8(start, int(m_p - start)));
            }
        }
    }

    bool Word(const char* word)
    {
        // The literal is compared byte by byte. Whatever follows it is left to the caller, so
        // "truex" fails at the next separator.
        for (; *word; ++word)
            if (!Take(*word))
                return false;
        return true;
    }

    bool Digits()
    {
        const char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p > start;
    }

    bool Number()
    {
        // A number is an optional minus, then 0 alone or digits without a leading zero, then an
        // optional fraction and exponent that each need at least one digit. So "01", "-", "1." and
        // "1e" are all refused.
        Take('-');
        if (Take('0')) {
            if (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                return false;
        } else if (!Digits()) {
            return false;
        }
        if (Take('.') && !Digits())
            return false;
        if (Take('e') || Take('E')) {
            // At most one sign is taken before the exponent digits.
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        return true;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

bool LxSParseRequest(const QByteArray& line, LxSRequest* request)
{
    // The limit leaves one byte beyond kLxSMaxLine for the newline that ends the line.
    if (!request || line.size() > kLxSMaxLine + 1)
        return false;
    if (!RequestCheck(line.constData(), line.constData() + line.size()).Document())
        return false;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    // Qt parses the line a second time to build the values, and the top level must be an object.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject msg = doc.object();
    // A field that is missing or not a string reads as an empty string.
    request->op = msg.value(QLatin1String("op")).toString();
    request->account = msg.value(QLatin1String("account")).toString();
    request->password = msg.value(QLatin1String("password")).toString();
    // A request without an op is refused, even though request already holds the fields that were
    // read.
    return !request->op.isEmpty();
}
