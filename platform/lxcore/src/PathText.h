#pragma once

#include <string>

namespace lxcore
{

// Engine URLs may carry paths written with backslashes only; such a path is read with "/".
std::string NativePath(const std::string& path);

} // namespace lxcore
