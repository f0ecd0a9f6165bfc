#pragma once

#include <QString>

namespace INFRA
{

// A text shown to the operator with every stream password in it replaced by "***": the password of
// each "user:password@host" credential (plain or percent-encoded) and every occurrence of the given
// password right before an "@". The user name and the colon stay.
QString MaskStreamPassword(const QString& text, const QString& password);

} // namespace INFRA
