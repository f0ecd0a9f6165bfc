/*
 * Supplies the console's fixed dark colour set by name, the application font at 12 pixels, and
 * substitution of colour names into style sheets. All three lookups read one palette map, built on
 * the first call and shared for the process's life.
 */
#include "Customization.h"

#include <QApplication>

namespace INFRA
{

namespace
{

// A dark console skin: neutral greys, one blue accent, green and red for good and bad states. The state colours are
// text on every background but the selection's, and read there at 4.5:1 or more.
const QMap<QString, QColor>& Palette()
{
    static const QMap<QString, QColor> colors = {
        {QStringLiteral("WindowBackground"), QColor(0x1e, 0x21, 0x26)},
        {QStringLiteral("PanelBackground"), QColor(0x26, 0x2a, 0x30)},
        {QStringLiteral("TitleBackground"), QColor(0x16, 0x18, 0x1c)},
        {QStringLiteral("InputBackground"), QColor(0x2e, 0x33, 0x3a)},
        {QStringLiteral("TableBackground"), QColor(0x22, 0x25, 0x2b)},
        {QStringLiteral("TableAlternate"), QColor(0x29, 0x2d, 0x34)},
        {QStringLiteral("HeaderBackground"), QColor(0x30, 0x35, 0x3d)},
        {QStringLiteral("BorderColor"), QColor(0x3c, 0x42, 0x4b)},
        {QStringLiteral("TextColor"), QColor(0xe6, 0xe8, 0xeb)},
        {QStringLiteral("TextSecondary"), QColor(0xa0, 0xa6, 0xad)},
        {QStringLiteral("TextDisabled"), QColor(0x6b, 0x71, 0x78)},
        {QStringLiteral("AccentColor"), QColor(0x2f, 0x80, 0xed)},
        {QStringLiteral("AccentHover"), QColor(0x4a, 0x93, 0xf0)},
        {QStringLiteral("AccentPressed"), QColor(0x1f, 0x66, 0xc8)},
        {QStringLiteral("SelectionBackground"), QColor(0x2f, 0x5f, 0x9e)},
        {QStringLiteral("SuccessColor"), QColor(53, 183, 74)},
        {QStringLiteral("WarningColor"), QColor(0xf2, 0xa9, 0x3b)},
        {QStringLiteral("FailureColor"), QColor(0xf5, 0x78, 0x78)},
    };
    return colors;
}

} // namespace

Customization::Customization() = default;

// Keeps the application font's family and style but forces a 12-pixel size, overriding any point
// size.
QFont Customization::GetFont() const
{
    QFont font = QApplication::font();
    font.setPixelSize(12);
    return font;
}

QMap<QString, QColor> Customization::GetUxColor() const
{
    return Palette();
}

// An unknown name yields a default-constructed, invalid QColor.
QColor Customization::GetColor(const QString& name) const
{
    return Palette().value(name);
}

// Replaces each placeholder of the form #Name# with that colour's #rrggbb text, e.g.
// "#AccentColor#" becomes "#2f80ed". Matching is case-sensitive, and placeholders with no palette
// entry are left as written.
QString Customization::ApplyColors(const QString& styleSheet) const
{
    QString text = styleSheet;
    const QMap<QString, QColor>& colors = Palette();
    for (auto it = colors.constBegin(); it != colors.constEnd(); ++it)
        text.replace(QLatin1Char('#') + it.key() + QLatin1Char('#'), it.value().name(), Qt::CaseSensitive);
    return text;
}

} // namespace INFRA
