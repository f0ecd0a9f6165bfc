#include "LtrRun.h"

#include <QGuiApplication>

namespace INFRA
{

namespace
{
constexpr QChar kLeftToRightIsolate(0x2066);
constexpr QChar kPopDirectionalIsolate(0x2069);

QString Isolated(const QString& text)
{
    if (text.isEmpty() || text.startsWith(kLeftToRightIsolate))
        return text;
    return kLeftToRightIsolate + text + kPopDirectionalIsolate;
}
} // namespace

QString LtrRun(const QString& text)
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? Isolated(text) : text;
}

QString LtrData(const QString& text, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft || text.isRightToLeft())
        return text;
    return Isolated(text);
}

} // namespace INFRA
