#include "XmlText.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <cstring>

namespace
{

constexpr int kUtf8Mib = 106;

// UTF-16 and UTF-32 in their forms (IANA numbers 1013 to 1019).
bool IsWideMib(int mib)
{
    return mib >= 1013 && mib <= 1019;
}

bool StartsWith(const QByteArray& bytes, const char* prefix, int size)
{
    return bytes.size() >= size && memcmp(bytes.constData(), prefix, size_t(size)) == 0;
}

// The codec the first bytes tell, and how many of them are a byte-order mark; null when they tell nothing.
QTextCodec* CodecOfFirstBytes(const QByteArray& b, int* markBytes)
{
    struct Layout {
        const char* bytes;
        int size;
        const char* codec;
        bool mark;
    };
    // Longer marks first: a UTF-32LE mark begins as the UTF-16LE one does.
    static const Layout layouts[] = {
        {"\x00\x00\xFE\xFF", 4, "UTF-32BE", true},  {"\xFF\xFE\x00\x00", 4, "UTF-32LE", true},
        {"\xEF\xBB\xBF", 3, "UTF-8", true},         {"\xFE\xFF", 2, "UTF-16BE", true},
        {"\xFF\xFE", 2, "UTF-16LE", true},          {"\x00\x00\x00\x3C", 4, "UTF-32BE", false},
        {"\x3C\x00\x00\x00", 4, "UTF-32LE", false}, {"\x00\x3C\x00\x3F", 4, "UTF-16BE", false},
        {"\x3C\x00\x3F\x00", 4, "UTF-16LE", false},
    };
    for (const Layout& l : layouts)
        if (StartsWith(b, l.bytes, l.size)) {
            *markBytes = l.mark ? l.size : 0;
            return QTextCodec::codecForName(l.codec);
        }
    *markBytes = 0;
    return nullptr;
}

// The declaration at the start, its pseudo-attributes in group 1.
const QRegularExpression& Declaration()
{
    static const QRegularExpression re(QStringLiteral("^\\s*<\\?xml\\b([^>]*)\\?>"));
    return re;
}

QString DeclaredEncoding(const QRegularExpressionMatch& declaration)
{
    static const QRegularExpression re(QStringLiteral("\\bencoding\\s*=\\s*[\"']([A-Za-z][A-Za-z0-9._-]*)[\"']"));
    return declaration.hasMatch() ? re.match(declaration.captured(1)).captured(1) : QString();
}

} // namespace

QByteArray XmlTextAsUtf8(const QByteArray& bytes)
{
    int mark = 0;
    QTextCodec* codec = CodecOfFirstBytes(bytes, &mark);
    QString text;
    if (codec && codec->mibEnum() == kUtf8Mib)
        return bytes.mid(mark);
    if (codec) {
        text = codec->toUnicode(bytes.constData() + mark, bytes.size() - mark);
    } else {
        // ASCII-compatible: the declaration, itself ASCII, names the encoding (UTF-8 when it names none).
        const QRegularExpressionMatch m = Declaration().match(QString::fromLatin1(bytes.left(256)));
        const QString named = DeclaredEncoding(m);
        codec = named.isEmpty() ? nullptr : QTextCodec::codecForName(named.toLatin1());
        // UTF-8, a name nobody knows, or a UTF-16/32 name on text laid out as ASCII (which the declaration cannot
        // be right about) is read byte for byte, as it always was.
        if (!codec || codec->mibEnum() == kUtf8Mib || IsWideMib(codec->mibEnum()))
            return bytes;
        text = codec->toUnicode(bytes);
    }
    const QRegularExpressionMatch m = Declaration().match(text);
    if (m.hasMatch())
        text.remove(0, m.capturedEnd());
    return text.toUtf8();
}
