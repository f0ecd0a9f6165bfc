#pragma once

#include <string>

// A disk name that stands in an engine URL and in index.bin: at most 64 bytes, no "&", "=" or control characters.
std::string LxFSSanitizedName(const std::string& name);
