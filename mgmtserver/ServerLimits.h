#pragma once

#include "LxSServer.h"

class QSettings;

// Keys of NeltaServer.ini bounding the sessions of the management server, read from the file at each start:
// logged-on sessions of one account and from one address. A missing value, or one outside 1 to
// kMaxSessionBound, keeps the library's default.
constexpr const char kSessionsPerAccountKey[] = "limits/sessionsPerAccount";
constexpr const char kSessionsPerAddressKey[] = "limits/sessionsPerAddress";
constexpr int kMaxSessionBound = 100000;

LxSConnectionLimits LoadServerLimits(QSettings& settings);
