/*
 * Converts between the store's file bytes and a map from group name to key/value map. Parse walks
 * the UTF-8 lines, tracks the current group, and files each key=value under it with escapes
 * undone. Write emits groups and keys in the map's sorted key order and escapes values, so
 * multi-line text still fits on one line per key.
 */
#include "IniText.h"

#include <QStringList>

namespace
{

// The backslash is doubled first, so a literal backslash followed by n is written as three
// characters and reads back unchanged instead of as a newline.
QString Escape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString Unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        out += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('r') ? QChar(u'\r') : next;
    }
    return out;
}

} // namespace

namespace IniText
{

Document Parse(const QByteArray& text)
{
    Document document;
    QString group;
    bool inGroup = false;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // A CR left by CRLF files is removed before trimming, so it never becomes part of a value.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            group = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // An empty name such as [] turns grouping off. Keys under it, like keys before the
            // first group, are dropped.
            inGroup = !group.isEmpty();
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // An equals sign at position 0 means an empty key, and such lines are skipped.
        if (!inGroup || equals <= 0)
            continue;
        // The key is trimmed but the value keeps its spaces. A repeated key keeps the last value,
        // and a repeated group merges into the first.
        document[group].insert(line.left(equals).trimmed(), Unescape(line.mid(equals + 1)));
    }
    return document;
}

QByteArray Write(const Document& document)
{
    QString text;
    for (auto group = document.cbegin(); group != document.cend(); ++group) {
        text += QLatin1Char('[') + group.key() + QLatin1String("]\n");
        for (auto key = group->cbegin(); key != group->cend(); ++key)
            text += key.key() + QLatin1Char('=') + Escape(key.value()) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

} // namespace IniText
