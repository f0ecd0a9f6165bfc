#include "LxSysFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace LxSys
{

namespace
{
// Names tried before giving up: a folder with that many copies of one name is someone's mistake.
constexpr int kMaxNumber = 9999;

enum class Claim { Placed, Taken, Failed };

// One attempt at a name, taken whole or not at all.
Claim TryPlace(const std::string& work, const std::string& target)
{
    if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return Claim::Placed;
    if (errno == EEXIST)
        return Claim::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Claim::Failed;
    // Without the flag, a second link claims the name as surely: it fails when the name is taken.
    if (link(work.c_str(), target.c_str()) == 0) {
        unlink(work.c_str());
        return Claim::Placed;
    }
    if (errno == EEXIST)
        return Claim::Taken;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
        errno = EOPNOTSUPP;
    return Claim::Failed;
}
} // namespace

std::string NumberedPath(const std::string& path, int n)
{
    if (n < 2)
        return path;
    const size_t slash = path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    // A leading dot names a hidden file, not a suffix.
    if (dot == std::string::npos || dot <= nameAt)
        dot = path.size();
    return path.substr(0, dot) + " (" + std::to_string(n) + ")" + path.substr(dot);
}

int CreateNoReplace(const std::string& path, const std::string& suffix, std::string* made, int mode)
{
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::string name = NumberedPath(path, n) + suffix;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (made)
                *made = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int PlaceNoReplace(const std::string& work, const std::string& wanted, std::string* placed)
{
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::string name = NumberedPath(wanted, n);
        switch (TryPlace(work, name)) {
        case Claim::Placed:
            if (placed)
                *placed = name;
            return 0;
        case Claim::Taken:
            continue;
        case Claim::Failed:
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

} // namespace LxSys
