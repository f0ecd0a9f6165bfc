#pragma once

#include "LxCPlayer.h"
#include "LxPlayListItemDelegate.h"
#include "PlayListWidget.h"
#include "PlayerWidget.h"
#include "SettingsChangedSignal.h"
