#pragma once

#include "CLxObject.h"
#include "LxCoreDefs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CLxFileDescList;

// Clip export and record download. OpenFile takes the target, a
// "filew://local/type=rec&format=mp4|avi|orv&pathname=<folder>" URL, and copies of the descriptors to cut
// from (each URI may end in "&from=<ISO 8601>&len=<seconds>"; otherwise the descriptor's start and end time
// give the range). The file is named by the first descriptor's save-file name; the target may then end in
// "&filename=<that name>", which is not part of the folder. Without a save-file name the file gets the name
// LxFSFileNameBuildFile gives for the target, the first descriptor and its times. Start runs the cut on a
// worker thread; progress counters are safe to read from any thread.
int LxDownloadOpenFile(LXHANDLE* download, const char* target, CLxFileDescList* files);
// Stream receivers hear (download, LXDOWNLOAD_FINISHED, null, null) once, on the worker thread, when the cut
// has ended and its result can be read; a receiver only hands that on, it must not block.
int LxDownloadAttachStream(LXHANDLE download, CLxObject* receiver, LxSignalProc member);
int LxDownloadDetachStream(LXHANDLE download, CLxObject* receiver, LxSignalProc member);
template <class T>
int LxDownloadAttachStream(LXHANDLE download, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxDownloadAttachStream(download, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}
template <class T>
int LxDownloadDetachStream(LXHANDLE download, T* receiver, int (T::*member)(void*, unsigned, void*, void*))
{
    return LxDownloadDetachStream(download, static_cast<CLxObject*>(receiver), static_cast<LxSignalProc>(member));
}
// Recordings are not encrypted here: a key is accepted and not used.
int LxDownloadSetKey(LXHANDLE download, const char* key1, const char* key2, const char* key3);
int LxDownloadStart(LXHANDLE download);
// state: LXDOWNLOAD_RUNNING while cutting, LXDOWNLOAD_FINISHED once done (with error 0, LXERR_DISKFULL
// or another negative code); progress in percent.
int LxDownloadGetProgress(LXHANDLE download, unsigned* state, int* error, unsigned* progress);
// As above, with the bytes written so far.
int LxDownloadGetProgressEx(LXHANDLE download, unsigned* state, int* error, unsigned* progress, uint64_t* bytes);
int LxDownloadGetProgressEx(LXHANDLE download, unsigned* state, int* error, unsigned* progress,
                            unsigned long long* bytes);
// Average bit rate of the data written, bits per second.
int LxDownloadGetBitrate(LXHANDLE download, uint64_t* bitrate);
int LxDownloadGetBitrate(LXHANDLE download, unsigned long long* bitrate);
// Asks the cut to end and waits for it; an unfinished file is removed.
int LxDownloadStop(LXHANDLE download);
// As LxDownloadStop, and when the cut had already ended, the file it wrote is removed too. A cut never replaces a
// file: when its name is taken it takes the next free one, "name (2).mp4" and so on, and when the file system cannot
// add a name without replacing it ends with LXERR_NOREPLACE, its work file removed.
int LxDownloadDiscard(LXHANDLE download);
// Removes the unfinished work files ("<name>.part") in folder that no download writes any more (its writer ended
// without finishing, such as a killed process), of those whose final name `ours` accepts. Other files stay.
// Returns how many were removed. kept (if given) gets the empty files a placing that ended half-way left there that
// nothing proves ours: they stay, for the operator to look at.
int LxDownloadRemoveUnfinished(const char* folder, const std::function<bool(const std::string& name)>& ours,
                               std::vector<std::string>* kept = nullptr);
int LxDownloadClose(LXHANDLE download);
// Full path of the file being written, and once the cut has ended written, of the file it took; "" for a closed
// handle.
const char* LxDownloadGetFileName(LXHANDLE download);
