#pragma once

#include <QtGlobal>

// A steady rate with bursts: tokens come back at perSecond up to burst, and the bucket starts full. Times are
// milliseconds of the caller's clock. Not locked: its owner guards it.
class NeltaTokenBucket
{
public:
    // True when a whole token is there at now; it is used up only when take is true.
    bool Take(qint64 now, double perSecond, double burst, bool take = true);
    // When it was last filled up to now.
    qint64 Last() const { return m_last; }

private:
    // Below zero: never used, so full.
    double m_tokens = -1;
    qint64 m_last = 0;
};
