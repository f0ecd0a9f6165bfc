#pragma once

#include <QString>

namespace INFRA
{

// A left-to-right run (a time, a size with its unit, a name, a path, a URL, a channel label) isolated from the text
// around it while the application lays out right to left: the paragraph keeps the run's characters in reading order
// and places it as one piece, and the run leaves the order of its neighbours alone. Left to right the text is
// returned as it is.
QString LtrRun(const QString& text);

// A whole text shown in a widget laid out in direction (a table cell, a label of data): isolated as one
// left-to-right run when direction is right to left and the text starts with no right-to-left letter (data, not a
// translated sentence); unchanged otherwise.
QString LtrData(const QString& text, Qt::LayoutDirection direction);

// The text isolated as one left-to-right run whatever the application's direction: for a run drawn by hand into a
// paragraph of either direction (a painted row, a notice whose direction follows its translation).
QString LtrIsolated(const QString& text);

// The text isolated in the direction of its own first strong letter: a name that may be written in either.
QString FirstStrongIsolated(const QString& text);

} // namespace INFRA
