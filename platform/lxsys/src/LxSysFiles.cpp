#include "LxSysFiles.h"

#include "PlaceJournal.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

PlaceStepHook g_stepHook = nullptr;

void Step(PlaceStep step)
{
    if (g_stepHook)
        g_stepHook(step);
}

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
    // Only a file is copied: a FIFO or a device would hold the copy, and a program's set-aside of one comes here too.
    const int in = open(work.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        errno = EINVAL;
        return false;
    }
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
        Step(PlaceStep::Copying);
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
Claim PlaceOverOwnClaim(const std::string& work, const std::string& target, PlaceJournal* journal)
{
    journal->Note(target, true);
    Step(PlaceStep::Noted);
    int fd = OpenNew(target);
    if (fd < 0)
        return errno == EEXIST ? Claim::Taken : Claim::Failed;
    journal->NoteClaim(fd);
    // Closed first: a share may refuse to rename over a file that is held open.
    close(fd);
    Step(PlaceStep::Claimed);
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
Claim TryPlace(const std::string& work, const std::string& target, Way* way, PlaceJournal* journal)
{
    journal->Note(target, false);
    Step(PlaceStep::Noted);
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
            Step(PlaceStep::Linked);
            unlink(work.c_str());
            return Claim::Placed;
        }
        if (errno == EEXIST)
            return Claim::Taken;
        if (!LinksRefused(errno))
            return Claim::Failed;
        *way = Way::OwnClaim;
    }
    return PlaceOverOwnClaim(work, target, journal);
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
    PlaceJournal journal(work, wanted);
    for (int n = 1; n <= kMaxNumber; ++n) {
        const std::string name = NumberedPath(wanted, n);
        switch (TryPlace(work, name, &way, &journal)) {
        case Claim::Placed:
            Step(PlaceStep::Placed);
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

void SetPlaceStepHook(PlaceStepHook hook)
{
    g_stepHook = hook;
}

namespace
{

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What one note left by an ended placing says, and what is done about it. The note is ours: our name, our mark,
// our user; nobody holds its lock.
void RecoverOne(const std::string& folder, const std::string& noteName, PlaceRecovery* out)
{
    const std::string notePath = folder + noteName;
    const int fd = open(notePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st = {};
    PlaceJournal::Record note;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return;
    }
    const std::string work = notePath.substr(0, notePath.size() - (sizeof PlaceJournal::kSuffix - 1));
    const bool read = PlaceJournal::Read(fd, &note);
    if (!read) {
        // Ended before its first word: the finished file goes to the name its work name was made from.
        note = PlaceJournal::Record();
        note.wanted = noteName.substr(0, noteName.size() - (sizeof PlaceJournal::kSuffix - 1) - 5);
    }
    const std::string target = folder + note.target;
    struct stat workSt = {}, targetSt = {};
    const bool workThere = lstat(work.c_str(), &workSt) == 0 && S_ISREG(workSt.st_mode);
    const bool targetThere = read && lstat(target.c_str(), &targetSt) == 0;
    const bool ourClaim = targetThere && S_ISREG(targetSt.st_mode) && note.claiming && note.identified &&
                          targetSt.st_dev == note.device && targetSt.st_ino == note.inode;
    if (!workThere) {
        // The finished file already went to its name: only the note is left.
    } else if (targetThere && SameFile(workSt, targetSt)) {
        // Linked under its name, the work name not yet gone.
        unlink(work.c_str());
        out->placed.push_back(target);
    } else {
        if (ourClaim)
            unlink(target.c_str()); // empty, or a copy cut short: the whole file is still the work file
        else if (targetThere && note.claiming && !note.identified && S_ISREG(targetSt.st_mode) && targetSt.st_size == 0)
            out->doubtful.push_back(target); // made new by us, most likely, but nothing proves it
        // The placing takes a note of its own at this name.
        unlink(notePath.c_str());
        std::string placed;
        if (PlaceNoReplace(work, folder + note.wanted, &placed) == 0)
            out->placed.push_back(placed);
        else
            out->unplaced.push_back(work);
        close(fd);
        return;
    }
    unlink(notePath.c_str());
    close(fd);
}

} // namespace

std::vector<std::string> PlaceRecovery::Report() const
{
    std::vector<std::string> lines;
    for (const std::string& path : placed)
        lines.push_back("placed " + path + ", which a process that ended had left half-way");
    for (const std::string& path : unplaced)
        lines.push_back(path + " is finished but could not be placed: left as it is");
    for (const std::string& path : doubtful)
        lines.push_back(path + " is empty and may be the claim of a process that ended: left as it is");
    return lines;
}

PlaceRecovery RecoverPlacing(const std::string& folder)
{
    PlaceRecovery out;
    if (folder.empty())
        return out;
    const std::string dir = folder.back() == '/' ? folder : folder + '/';
    DIR* d = opendir(dir.c_str());
    if (!d)
        return out;
    std::vector<std::string> notes;
    const std::string suffix = std::string(".part") + PlaceJournal::kSuffix;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            notes.push_back(name);
    }
    closedir(d);
    for (const std::string& name : notes)
        RecoverOne(dir, name, &out);
    return out;
}

int OpenOwnFile(const std::string& path, int flags, int mode)
{
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    // Never blocks on a FIFO or a device; a link is looked through only to read.
    const int opening = flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (writing ? O_NOFOLLOW : 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat st;
        const bool present = (writing ? lstat(path.c_str(), &st) : stat(path.c_str(), &st)) == 0;
        const char* what = nullptr;
        if (present && !S_ISREG(st.st_mode)) {
            what = S_ISFIFO(st.st_mode)   ? "a FIFO"
                   : S_ISLNK(st.st_mode)  ? "a link"
                   : S_ISDIR(st.st_mode)  ? "a folder"
                   : S_ISSOCK(st.st_mode) ? "a socket"
                                          : "a device";
        }
        int fd = -1;
        if (!what) {
            fd = open(path.c_str(), opening, mode);
            if (fd < 0 && errno != ELOOP && errno != EISDIR && errno != ENXIO)
                return -1;
            if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                return fd;
            }
            // Replaced between the look and the open.
            if (fd >= 0)
                close(fd);
            what = "no file";
        }
        std::string placed;
        if (PlaceNoReplace(path, path + ".aside", &placed) != 0) {
            const int error = errno;
            qWarning("LxSys::OpenOwnFile: %s is %s and cannot be set aside (%s): left as it is", path.c_str(), what,
                     strerror(error));
            errno = error;
            return -1;
        }
        qWarning("LxSys::OpenOwnFile: %s was %s: set aside as %s", path.c_str(), what, placed.c_str());
        if (!(flags & O_CREAT)) {
            errno = ENOENT;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

bool OpenOwnFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    int flags = O_RDONLY;
    if (mode & QIODevice::WriteOnly) {
        flags = ((mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if (!(mode & QIODevice::ReadOnly) || (mode & QIODevice::Truncate))
            flags |= O_TRUNC;
    }
    const int fd = OpenOwnFile(QFile::encodeName(path).toStdString(), flags);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    return true;
}

QString ClearOwnFileName(const QString& path)
{
    const int fd = OpenOwnFile(QFile::encodeName(path).toStdString(), O_RDONLY);
    if (fd >= 0)
        close(fd);
    return path;
}

} // namespace LxSys
