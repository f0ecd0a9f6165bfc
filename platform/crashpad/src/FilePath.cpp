/*
 * Joins a component onto the path, adding '/' only when the path is non-empty and lacks one.
 */
#include "FilePath.h"

namespace base
{

FilePath FilePath::Append(const std::string& component) const
{
    if (m_path.empty() || m_path.back() == '/')
        return FilePath(m_path + component);
    return FilePath(m_path + '/' + component);
}

} // namespace base
