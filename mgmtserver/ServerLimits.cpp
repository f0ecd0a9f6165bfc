/*
 * Reads the two per-session limits from the settings at a start, falling back to the defaults of
 * LxSConnectionLimits.
 */
#include "ServerLimits.h"

#include <QSettings>

namespace
{

// The value is read as text. For example, " 50 " gives 50, while "0", "abc" or "200000" give the
// fallback.
int Bound(QSettings& settings, const char* key, int fallback)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
    return ok && value >= 1 && value <= kMaxSessionBound ? value : fallback;
}

} // namespace

LxSConnectionLimits LoadServerLimits(QSettings& settings)
{
    LxSConnectionLimits limits;
    limits.maxSessionsPerAccount = Bound(settings, kSessionsPerAccountKey, limits.maxSessionsPerAccount);
    limits.maxSessionsPerAddress = Bound(settings, kSessionsPerAddressKey, limits.maxSessionsPerAddress);
    return limits;
}
