#include "PathText.h"

#include <algorithm>

namespace lxcore
{

std::string NativePath(const std::string& path)
{
    if (path.find('/') != std::string::npos || path.find('\\') == std::string::npos)
        return path;
    std::string out = path;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

} // namespace lxcore
