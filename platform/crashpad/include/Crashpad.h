#pragma once

#include "CrashReportDatabase.h"
#include "CrashpadClient.h"
#include "FilePath.h"
#include "Settings.h"
