#pragma once

#include "LxSecurityFile.h"
