/*
 * Text fixes for engine URL paths: a path written with backslashes only is given forward slashes,
 * and a write target's pathname is put back together from the parser's key and value pairs.
 */
#include "PathText.h"

#include "CLxUrl.h"

#include <algorithm>
#include <cstring>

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

std::string WriteTargetPath(const CLxUrl& url)
{
    std::string path;
    bool found = false;
    for (int i = 0; i < url.GetParamCount(); ++i) {
        // Every pair after pathname is added back as "&key=value", in the parser's order; pairs
        // before it are dropped.
        if (found) {
            path += std::string("&") + url.GetKey(i) + "=" + url.GetValue(i);
        } else if (std::strcmp(url.GetKey(i), "pathname") == 0) {
            path = url.GetValue(i);
            found = true;
        }
    }
    return path;
}

} // namespace lxcore
