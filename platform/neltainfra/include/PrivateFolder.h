#pragma once

#include <QString>

namespace INFRA
{
// A folder of this user's that no one else may enter, for a program's lock and sockets: the session's runtime
// folder, else `program` in the user's cache folder; empty when neither can be had. Never a name in a shared
// folder, which another user could make first and so keep the program from starting or answer in its place.
QString PrivateFolder(const QString& program);
} // namespace INFRA
