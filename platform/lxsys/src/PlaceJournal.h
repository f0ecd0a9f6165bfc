#pragma once

#include <string>
#include <sys/types.h>

namespace LxSys
{

// The note a placing keeps beside its work file, "<work>.placing", while it moves a finished file to its name: the
// name asked for, the name being tried, and once that name is claimed by a file of our own making, that file's
// identity. A process that ends half-way leaves the note, so that the next start can tell our claim from a user's
// file (only we make this name, with this mark) and finish the placing. The placing holds the note's lock.
class PlaceJournal
{
public:
    struct Record {
        std::string wanted; // names in the note's own folder
        std::string target;
        bool claiming = false; // the target is being made new by us
        bool identified = false;
        dev_t device = 0;
        ino_t inode = 0;
    };

    // Keeps no note when work and wanted are not in one folder, or the folder takes no note.
    PlaceJournal(const std::string& work, const std::string& wanted);
    ~PlaceJournal();
    PlaceJournal(const PlaceJournal&) = delete;
    PlaceJournal& operator=(const PlaceJournal&) = delete;

    // Before an attempt at target; claiming: it is made new by us (not a rename that refuses a taken name).
    void Note(const std::string& target, bool claiming);
    // The claim of the noted target was just made as fd.
    void NoteClaim(int fd);
    // The placing has ended (either way): the note goes.
    void Finish();

    static std::string PathFor(const std::string& work) { return work + kSuffix; }
    static constexpr char kSuffix[] = ".placing";
    // Reads a note from fd; false when it is no note of ours.
    static bool Read(int fd, Record* record);

private:
    void Write();

    int m_fd = -1;
    std::string m_path;
    std::string m_folder;
    Record m_record;
};

} // namespace LxSys
