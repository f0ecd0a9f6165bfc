#pragma once

#include <string>

class CLxUrl;

namespace lxcore
{

// Engine URLs may carry paths written with backslashes only; such a path is read with "/".
std::string NativePath(const std::string& path);

// The "pathname" of a write target, whole. The URL parser reads a tail "&from=X&len=N" as a download range,
// which a write target never has, so that tail belongs to the path. "" when there is no pathname.
std::string WriteTargetPath(const CLxUrl& url);

} // namespace lxcore
