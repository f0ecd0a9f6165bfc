#pragma once

#include "LxCoreSearch.h"
