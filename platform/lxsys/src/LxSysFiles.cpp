#include "LxSysFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace LxSys
{

namespace
{
// Names tried before giving up: a folder with that many copies of one name is someone's mistake.
constexpr int kMaxNumber = 9999;
constexpr size_t kCopyBytes = 1 << 20;

enum class Claim { Placed, Taken, Failed };

// How the folder's file system lets a name be added without replacing one: the no-replace rename, a second link,
// or (FAT, exFAT, most network shares) a name made new by the call that creates the file.
enum class Way { Rename, Link, OwnClaim };

bool RenameFlagRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// EPERM from link() is also how a file system says it has no hard links.
bool LinksRefused(int error)
{
    return RenameFlagRefused(error) || error == EPERM;
}

int OpenNew(const std::string& path)
{
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Writes the whole of work into fd; false with errno on the first failing call.
bool CopyInto(const std::string& work, int fd)
{
    const int in = open(work.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    std::vector<char> buffer(kCopyBytes);
    bool ok = true;
    for (;;) {
        const ssize_t got = read(in, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = write(fd, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                if (put == 0)
                    errno = EIO;
                ok = false;
            } else {
                done += put;
            }
        }
        if (!ok)
            break;
    }
    const int error = errno;
    close(in);
    errno = error;
    return ok;
}

// The name is ours once made new; the finished work file then goes over our own (empty) file, or, where the file
// system will not rename over a file, is written into it. On failure the claim is removed and work stays.
Claim PlaceOverOwnClaim(const std::string& work, const std::string& target)
{
    int fd = OpenNew(target);
    if (fd < 0)
        return errno == EEXIST ? Claim::Taken : Claim::Failed;
    // Closed first: a share may refuse to rename over a file that is held open.
    close(fd);
    if (rename(work.c_str(), target.c_str()) == 0)
        return Claim::Placed;
    int error = errno;
    if (error != ENOENT) {
        fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        bool copied = fd >= 0 && CopyInto(work, fd);
        error = errno;
        if (fd >= 0 && close(fd) != 0 && copied) {
            // a share may report a failed write only here
            copied = false;
            error = errno;
        }
        if (copied) {
            unlink(work.c_str());
            return Claim::Placed;
        }
    }
    unlink(target.c_str());
    errno = error;
    return Claim::Failed;
}

// One attempt at a name, taken whole or not at all. *way moves on when the file system lacks the call it names.
Claim TryPlace(const std::string& work, const std::string& target, Way* way)
{
    if (*way == Way::Rename) {
        if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return Claim::Placed;
        if (errno == EEXIST)
            return Claim::Taken;
        if (!RenameFlagRefused(errno))
            return Claim::Failed;
        *way = Way::Link;
    }
    if (*way == Way::Link) {
        // A second link claims the name as surely: it fails when the name is taken.
        if (link(work.c_str(), target.c_str()) == 0) {
            unlink(work.c_str());
            return Claim::Placed;
        }
        if (errno == EEXIST)
            return Claim::Taken;
        if (!LinksRefused(errno))
            return Claim::Failed;
        *way = Way::OwnClaim;
    }
    return PlaceOverOwnClaim(work, target);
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
    Way way = Way::Rename;
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::string name = NumberedPath(wanted, n);
        switch (TryPlace(work, name, &way)) {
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
