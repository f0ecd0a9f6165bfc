#pragma once

#include <QByteArray>

// The text of an XML file as UTF-8, whatever encoding XML allows it to be written in: a byte-order mark (UTF-8,
// UTF-16, UTF-32), the layout of its first characters without one, or the declaration's encoding="…" for the
// encodings that keep ASCII as it is. A UTF-8 text comes back byte for byte without its mark; another is converted,
// its mark and declaration left out. A text whose encoding cannot be told, or is unknown, comes back as it was.
QByteArray XmlTextAsUtf8(const QByteArray& bytes);
