#pragma once

#include "CLxPlayFileEvent.h"
#include "CLxStreamLogin.h"
#include "LxCoreDefs.h"
#include "LxCoreEngine.h"
#include "LxDownload.h"
#include "LxPlayer.h"
#include "LxPlayerView.h"

#include "LxCoreSearch.h"
