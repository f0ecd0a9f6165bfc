#pragma once

#include <string>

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
int PlaceNoReplace(const std::string& work, const std::string& wanted, std::string* placed);

} // namespace LxSys
