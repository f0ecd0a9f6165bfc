#pragma once

#include "ActionInfo.h"

#include <initializer_list>
#include <vector>

// Action buttons of the record-server tables: one per picture file under
// ":res/default/image/remotecfg/", in order; a pressed button reports its position.
namespace BraskActionButtons
{
std::vector<ActionInfo> Make(std::initializer_list<const char*> pictures);
}
