#pragma once

#include "LxCPlayer.h"
#include "LxCPlayerOptions.h"
#include "LxPlayListItemDelegate.h"
#include "PlayListWidget.h"
#include "PlayerWidget.h"
#include "SettingsChangedSignal.h"
