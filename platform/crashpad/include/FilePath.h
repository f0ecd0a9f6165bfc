#pragma once

#include <string>

namespace base
{

// A file path in the native encoding of the system (UTF-8 bytes here).
class FilePath
{
public:
    FilePath() = default;
    explicit FilePath(const std::string& path) : m_path(path) {}

    const std::string& value() const { return m_path; }
    bool empty() const { return m_path.empty(); }
    FilePath Append(const std::string& component) const;

private:
    std::string m_path;
};

} // namespace base
