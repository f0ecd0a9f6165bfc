#pragma once

#include "NeltaDebug.h"

// The player writes its lines to the debug log under this mask, never to the terminal itself.
constexpr unsigned kPlayerLogMask = 0x7fff;
