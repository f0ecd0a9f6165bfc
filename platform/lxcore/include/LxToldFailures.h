#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// What a local file looked like when it was last looked at: enough to tell that it changed since.
struct LxFileStamp {
    bool exists = false;
    int64_t size = -1;
    int64_t modifiedMs = 0;

    // One stat of the path (local 8-bit code page); a missing file gives the empty stamp.
    static LxFileStamp Of(const std::string& localPath);
    bool operator==(const LxFileStamp& other) const
    {
        return exists == other.exists && size == other.size && modifiedMs == other.modifiedMs;
    }
    bool operator!=(const LxFileStamp& other) const { return !(*this == other); }
};

// The files of one list already told as unplayable, by URI: a failure is told once, until the list is opened
// anew (Clear), its entry is taken off the list (Forget) or the file changes (another stamp). One record per list:
// the players of the views that play the list read it on their threads, so it is locked.
class CLxToldFailures
{
public:
    // Whether this failure is new (and now noted); false when the same file failed before, unchanged.
    bool Note(const std::string& uri, const LxFileStamp& stamp);
    // Whether the file failed before and has not changed since.
    bool Known(const std::string& uri, const LxFileStamp& stamp) const;
    void Forget(const std::string& uri);
    void Clear();

private:
    mutable std::mutex m_lock;
    std::unordered_map<std::string, LxFileStamp> m_told;
};
