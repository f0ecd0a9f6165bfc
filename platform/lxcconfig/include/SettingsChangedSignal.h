#pragma once

#include "ILxSignal.h"

// The process-wide settings-changed signal: a saved client settings page commits its page kind as the
// code (3 is the video page) with no sender; the record-file players listen for it.
extern ILxSignal SettingsChangedSignal;
