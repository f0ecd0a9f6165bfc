/*
 * Keeps the on-disk note of a placing in progress and reads such a note back. The constructor
 * opens and locks <work>.placing when work and wanted share a folder. Note and NoteClaim update
 * the record and rewrite the whole note each time, and Finish, which the destructor also runs,
 * removes it. Read parses a note that was left behind and accepts it only when it has the mark and
 * plain names. Writing and removing keep the caller's errno.
 */
#include "PlaceJournal.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LxSys
{

namespace
{

// The mark that makes the note ours, then the fields, each ended by a NUL (no file name holds one).
constexpr char kMark[] = "nelta-place 1";
// Read looks at no more than this many bytes, so a note whose fields don't all end within them is
// refused.
constexpr size_t kMaxNoteBytes = 8192;

// Keeps the trailing slash: "a/b" gives "a/", and a bare name gives an empty string.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

PlaceJournal::PlaceJournal(const std::string& work, const std::string& wanted)
{
    m_folder = FolderOf(work);
    // When the folders differ, m_fd stays -1 and every later call does nothing.
    if (m_folder != FolderOf(wanted))
        return;
    m_record.wanted = NameOf(wanted);
    m_path = PathFor(work);
    m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A note that can't be locked is closed and removed, so this placing keeps no note.
    if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
        close(m_fd);
        unlink(m_path.c_str());
        m_fd = -1;
    }
}

PlaceJournal::~PlaceJournal()
{
    Finish();
}

// A new target clears any identity noted for the target before it.
void PlaceJournal::Note(const std::string& target, bool claiming)
{
    m_record.target = NameOf(target);
    m_record.claiming = claiming;
    m_record.identified = false;
    Write();
}

// When fstat fails nothing is noted, and the note keeps its previous contents.
void PlaceJournal::NoteClaim(int fd)
{
    struct stat st = {};
    if (fstat(fd, &st) != 0)
        return;
    m_record.identified = true;
    m_record.device = st.st_dev;
    m_record.inode = st.st_ino;
    Write();
}

void PlaceJournal::Finish()
{
    if (m_fd < 0)
        return;
    // errno is saved so the caller can still report the failure that ended the placing.
    const int error = errno;
    unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
    errno = error;
}

void PlaceJournal::Write()
{
    if (m_fd < 0)
        return;
    // sizeof kMark includes the mark's own NUL, so the mark is the first NUL-ended field.
    std::string note(kMark, sizeof kMark);
    for (const std::string& field :
         {m_record.wanted, m_record.target, std::string(m_record.claiming ? "claim" : "move"),
          m_record.identified ? std::to_string(static_cast<unsigned long long>(m_record.device)) + ' ' +
                                    std::to_string(static_cast<unsigned long long>(m_record.inode))
                              : std::string()})
        note.append(field).push_back('\0');
    // One write: a process that ends meanwhile leaves the old note or the new one, and what lies past the new
    // one's end is never read.
    const int error = errno;
    // The file is cut to the new length only after the whole note has gone in; the result of the
    // cut is ignored.
    if (pwrite(m_fd, note.data(), note.size(), 0) == ssize_t(note.size())) {
        const int cut = ftruncate(m_fd, off_t(note.size()));
        static_cast<void>(cut);
    }
    errno = error;
}

bool PlaceJournal::Read(int fd, Record* record)
{
    std::string note(kMaxNoteBytes, '\0');
    const ssize_t got = pread(fd, &note[0], note.size(), 0);
    if (got <= 0)
        return false;
    note.resize(size_t(got));
    std::string fields[5];
    size_t at = 0;
    // All five fields need their ending NUL: mark, wanted, target, kind and identity.
    for (std::string& field : fields) {
        const size_t end = note.find('\0', at);
        if (end == std::string::npos)
            return false;
        field = note.substr(at, end - at);
        at = end + 1;
    }
    // Keeps both names inside the note's folder: no empty name, no "." or "..", and no slash.
    auto plainName = [](const std::string& name) {
        return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    };
    if (fields[0] != kMark || !plainName(fields[1]) || !plainName(fields[2]))
        return false;
    record->wanted = fields[1];
    record->target = fields[2];
    // Any kind other than "claim" reads as a move.
    record->claiming = fields[3] == "claim";
    unsigned long long device = 0, inode = 0;
    char tail = 0;
    // The %c catches trailing text. "12 34" gives 2 and counts as identified, "12 34x" gives 3,
    // and an empty field gives EOF; neither of those is identified.
    record->identified = sscanf(fields[4].c_str(), "%llu %llu%c", &device, &inode, &tail) == 2;
    record->device = dev_t(device);
    record->inode = ino_t(inode);
    return true;
}

} // namespace LxSys
