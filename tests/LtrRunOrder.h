#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

// Whether each occurrence of run (a time, a size, a name, a path) in text keeps its characters in reading order,
// left to right, when text is laid out on one line in direction with font, as a label or tool tip lays it out.
inline bool RunInReadingOrder(const QString& text, const QString& run, const QFont& font, Qt::LayoutDirection direction)
{
    const int at = text.indexOf(run);
    if (at < 0 || run.size() < 2)
        return false;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    // The leading edge of each character of a left-to-right run lies right of the one before it.
    for (int i = at + 1; i < at + run.size(); ++i)
        if (line.cursorToX(i) <= line.cursorToX(i - 1))
            return false;
    return true;
}

// text without the directional isolates a right-to-left layout puts around its left-to-right runs.
inline QString WithoutIsolates(QString text)
{
    for (const QChar c : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)})
        text.remove(c);
    return text;
}
