#include "StreamAddressMask.h"

#include <QRegularExpression>

namespace INFRA
{

QString MaskStreamPassword(const QString& text, const QString& password)
{
    // "user:password@": the user holds no ':', '@', '/' or space; the password runs to the last '@'
    // before the next '/' or space, so a raw '@' or ':' inside it is masked along with it.
    static const QRegularExpression credentials(QStringLiteral("([^\\s/:@]*):[^\\s/]*@"));
    QString masked = text;
    masked.replace(credentials, QStringLiteral("\\1:***@"));
    // a password with a '/' or a space in it is not seen above, but is still the one the record names
    if (!password.isEmpty())
        masked.replace(password + QLatin1Char('@'), QStringLiteral("***@"));
    return masked;
}

} // namespace INFRA
