/*
 * Wraps text in Unicode directional isolate marks so its embedded direction does not mix with
 * surrounding text. Isolated returns empty text unchanged. It also leaves text that already starts
 * with the same mark, so wrapping twice never nests. LtrRun follows the application's layout
 * direction. LtrData follows the given direction and leaves text QString judges right-to-left
 * untouched.
 */
#include "LtrRun.h"

#include <QGuiApplication>

namespace INFRA
{

namespace
{
constexpr QChar kLeftToRightIsolate(0x2066);
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);

QString Isolated(QChar opening, const QString& text)
{
    if (text.isEmpty() || text.startsWith(opening))
        return text;
    return opening + text + kPopDirectionalIsolate;
}
} // namespace

QString LtrIsolated(const QString& text)
{
    return Isolated(kLeftToRightIsolate, text);
}

QString FirstStrongIsolated(const QString& text)
{
    return Isolated(kFirstStrongIsolate, text);
}

QString LtrRun(const QString& text)
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? LtrIsolated(text) : text;
}

QString LtrData(const QString& text, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft || text.isRightToLeft())
        return text;
    return LtrIsolated(text);
}

} // namespace INFRA
