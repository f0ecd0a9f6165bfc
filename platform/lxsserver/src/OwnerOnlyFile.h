#pragma once

#include <QByteArray>
#include <QString>

namespace lxs
{

// Replaces the file at path with data, readable by the owner only from the first byte: the data goes to a new
// file claimed beside it (never one that was there, never through a link) and is renamed over path once it is
// on disk. A link at path is replaced, not followed. A failure leaves what was at path as it was; error gets a
// short reason.
bool ReplaceOwnerOnly(const QString& path, const QByteArray& data, QString* error);

} // namespace lxs
