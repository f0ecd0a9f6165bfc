#pragma once

#include <QIODevice>
#include <QString>

#include <string>
#include <vector>

class QFile;

// Putting finished files in place without ever replacing one: a taken name gets the next free one,
// "name (2).ext", "name (3).ext" and so on, claimed by the same call that takes it.
namespace LxSys
{

// path with " (n)" before the suffix of its file name ("a/b.mp4", 2 → "a/b (2).mp4"); path itself for n < 2.
std::string NumberedPath(const std::string& path, int n);

// Creates a new empty file, path + suffix or the first free NumberedPath(path, n) + suffix, and returns its
// descriptor (write only, close-on-exec) with *made its path; -1 with errno when none could be made.
int CreateNoReplace(const std::string& path, const std::string& suffix, std::string* made, int mode = 0666);

// Moves the finished file work to wanted, or to the first free NumberedPath(wanted, n); *placed is the name it
// took. Works on every file system that can create a file: without the no-replace rename and hard links the name
// is made new by the call that creates it, and work goes over that file of ours (or is copied into it). 0, or -1
// with the errno of the failing call; on failure work stays where it was and no name is left taken.
// A process that ends half-way leaves either nothing under the name or the whole file, and a note beside work
// (work + ".placing") from which RecoverPlacing finishes the placing.
int PlaceNoReplace(const std::string& work, const std::string& wanted, std::string* placed);

// What RecoverPlacing found in a folder.
struct PlaceRecovery {
    std::vector<std::string> placed;   // finished files a placing left under their work names, now in place
    std::vector<std::string> unplaced; // such work files that could not be placed now (they stay)
    std::vector<std::string> doubtful; // empty files most likely claimed by a placing that ended, left as they are
    // One line for the log per file above.
    std::vector<std::string> Report() const;
};
// At a program's start: finishes what placings in folder that ended half-way (a killed process) left, from their
// notes. A claim of ours (an empty file or a copy cut short, known by the identity the note holds) goes, the
// finished work file is placed; a file the note cannot prove ours is never touched. Notes that a running placing
// holds are left alone.
PlaceRecovery RecoverPlacing(const std::string& folder);

// The steps of placing, for tests that end a process at one of them.
enum class PlaceStep {
    Noted,   // the note names the next name to try
    Claimed, // the name is made new by us, not yet holding the file
    Copying, // a piece of the file is about to be written into the claim
    Linked,  // the file has its name as a second link, the work name not yet gone
    Placed,  // the file is in place, the note not yet gone
};
using PlaceStepHook = void (*)(PlaceStep step);
// Calls hook at each step of each placing of this process (tests only; nullptr for none).
void SetPlaceStepHook(PlaceStepHook hook);

// Opens a file of the program's own (settings, keys, lists, logs) without ever waiting on what sits at its name.
// flags are open()'s (O_RDONLY, or O_WRONLY/O_RDWR with O_CREAT, O_APPEND…). Anything there that is no file (a
// FIFO, a device, a socket, a folder, or a link to one of them; for writing any link, which is never followed) is
// set aside under the first free NumberedPath(path + ".aside", n), the log says so, and the name then counts as
// free: reading gets -1 with ENOENT, writing makes a new file. A blocking, close-on-exec descriptor, or -1 with errno.
int OpenOwnFile(const std::string& path, int flags, int mode = 0666);
// The same into a closed QFile, opened in mode (ReadOnly, WriteOnly, Append, ReadWrite) as QFile would; it owns the
// descriptor and, as any QFile opened from one, has no name. False when it could not be opened (absent, or set aside,
// for reading).
bool OpenOwnFile(QFile& file, const QString& path, QIODevice::OpenMode mode);
// For a file that another library opens by its name (QSettings): sets aside what OpenOwnFile would, and returns path.
QString ClearOwnFileName(const QString& path);

} // namespace LxSys
