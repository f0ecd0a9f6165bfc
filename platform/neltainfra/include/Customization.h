#pragma once

#include <QColor>
#include <QFont>
#include <QMap>
#include <QString>

namespace INFRA
{

// The skin: the application font and the named colours that style sheets refer to as #Name#.
class Customization
{
public:
    Customization();

    QFont GetFont() const;
    // Colour name -> colour, names in ascending order.
    QMap<QString, QColor> GetUxColor() const;
    QColor GetColor(const QString& name) const;
    // Replaces every #Name# of a known colour by the colour's #rrggbb; unknown names stay as written.
    QString ApplyColors(const QString& styleSheet) const;
};

} // namespace INFRA
