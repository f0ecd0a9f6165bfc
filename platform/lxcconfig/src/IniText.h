#pragma once

#include "LxCOptions.h"

#include <QByteArray>
#include <QMap>

// The store's file text: "[Group]" lines and "key=value" lines, values escaped (\\, \n, \r).
namespace IniText
{

using Document = QMap<QString, LxC::OptionValues>;

// Lines that are neither a group nor a key of a group are skipped.
Document Parse(const QByteArray& text);
QByteArray Write(const Document& document);

} // namespace IniText
