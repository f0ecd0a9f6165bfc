/*
 * Exposes recording export as handle-based downloads. LxDownloadOpenFile checks a filew target of
 * type rec and resolves each descriptor into a piece of a local recording. It then picks the
 * container and the output file name, and registers a ClipExporter behind the new handle. The
 * handle is the address of a DownloadObject kept in a global map under a mutex. Every other call
 * looks the handle up and keeps a shared reference while it works, so LxDownloadClose erasing the
 * entry does not free the object under a running call. LxDownloadRemoveUnfinished deletes .part
 * work files that no writer holds locked.
 */
#include "LxDownload.h"

#include "CLxFileDescList.h"
#include "CLxString.h"
#include "CLxTime.h"
#include "CLxUrl.h"
#include "ClipExporter.h"
#include "EngineSource.h"
#include "ILxSignal.h"
#include "LxFSBase.h"
#include "LxSysFiles.h"
#include "NeltaDebug.h"
#include "PathText.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The stream outlives the exporter, whose thread raises the end on it.
struct DownloadObject {
    ILxSignal stream;
    std::unique_ptr<lxcore::ClipExporter> exporter;
};

std::mutex g_downloadsLock;
// Each key is the address of the object its value owns. The map entry is what keeps a download
// alive between calls.
std::map<LXHANDLE, std::shared_ptr<DownloadObject>> g_downloads;

// A shared reference is returned, so the object stays valid for the caller even if LxDownloadClose
// erases the entry meanwhile.
std::shared_ptr<DownloadObject> Find(LXHANDLE handle)
{
    std::lock_guard<std::mutex> lk(g_downloadsLock);
    auto it = g_downloads.find(handle);
    return it == g_downloads.end() ? nullptr : it->second;
}

// The comparison is case-sensitive, so callers lower-case the word first. Any other word gives an
// empty string, which OpenFile rejects with LXERR_FORMAT.
std::string ContainerFor(const std::string& word)
{
    return word == "mp4" || word == "avi" || word == "orv" ? word : std::string();
}

// "pathname" takes the rest of the target, folder and all. A download manager may append "&filename=" with the
// save-file name it also gave the first descriptor; only that exact tail is cut off, so a folder holding
// "&filename=" or "=" is read whole.
std::string FolderOf(const std::string& value, const std::string& saveName)
{
    if (saveName.empty())
        return value;
    const std::string tail = "&filename=" + saveName;
    // For example, with save name a.mp4, the value /rec/out&filename=a.mp4 gives /rec/out. The
    // strict size check keeps a value that is nothing but the tail.
    if (value.size() > tail.size() && value.compare(value.size() - tail.size(), tail.size(), tail) == 0)
        return value.substr(0, value.size() - tail.size());
    return value;
}

} // namespace

int LxDownloadOpenFile(LXHANDLE* download, const char* target, CLxFileDescList* files)
{
    if (!download || !target || !files || files->IsEmpty())
        return LXERR_ARG;
    *download = nullptr;
    CLxUrl url;
    // Only the filew scheme with type=rec and a non-empty write path is accepted as a download
    // target.
    if (!url.Parse(target) || std::string(url.GetScheme()) != "filew")
        return LXERR_ARG;
    const char* type = url.GetParam("type");
    const std::string folder = lxcore::WriteTargetPath(url);
    if (!type || std::string(type) != "rec" || folder.empty())
        return LXERR_ARG;
    // The list was checked to be non-empty, so the head exists. Its save-file name both trims the
    // folder and, when present, becomes the output name.
    const std::string saveName = files->GetHead()->GetSaveFileName();
    const std::string folderText = FolderOf(folder, saveName);
    const char* formatParam = url.GetParam("format");
    QString suffixOfName = QFileInfo(QString::fromLocal8Bit(saveName.c_str())).suffix().toLower();
    // format= takes precedence over the save name's suffix, and mp4 is used when neither gives a
    // word. For example, clip.AVI without format= gives avi, and format=MP4 gives mp4 whatever the
    // name says.
    std::string word = formatParam ? QString::fromLatin1(formatParam).toLower().toStdString()
                                   : (suffixOfName.isEmpty() ? "mp4" : suffixOfName.toStdString());
    const std::string container = ContainerFor(word);
    if (container.empty()) {
        NELTA_LOG(NELTA_DBG_WARNING, "no such recording format");
        return LXERR_FORMAT;
    }

    std::vector<lxcore::ClipExporter::Piece> pieces;
    // Each descriptor becomes one piece, in list order. The first that fails to resolve ends the
    // call with its error, and a network source is refused with LXERR_DENIED.
    for (CLxFileDesc* d = files->GetHead(); d; d = files->GetNext(d)) {
        lxcore::EngineSource src;
        int r = lxcore::ResolveEngineSource(d->GetURI(), &src);
        if (r != LXERR_OK)
            return r;
        if (src.network)
            return LXERR_DENIED;
        lxcore::ClipExporter::Piece piece;
        piece.path = src.source;
        // A source with a length sets the range itself: fromMs 1000 with lenMs 5000 gives 1000 to
        // 6000. Otherwise the descriptor's times are used when both are set; else the piece keeps
        // its default range.
        if (src.lenMs > 0) {
            piece.fromMs = src.fromMs;
            piece.toMs = src.fromMs + src.lenMs;
        } else if (!d->GetTimeS().IsEmpty() && !d->GetTimeE().IsEmpty()) {
            piece.fromMs = d->GetTimeS().ToEpochMS();
            piece.toMs = d->GetTimeE().ToEpochMS();
        }
        piece.channel = static_cast<int>(d->GetChannel());
        piece.stream = static_cast<int>(d->GetStreamType());
        piece.cuid = d->GetCUID();
        pieces.push_back(std::move(piece));
    }

    QString name;
    if (!saveName.empty()) {
        name = QString::fromLocal8Bit(saveName.c_str());
    } else {
        // The name a caller derives with LxFSFileNameBuildFile from the same target and descriptor is the one written.
        const CLxFileDesc* head = files->GetHead();
        CLxTime start = head->GetTimeS(), end = head->GetTimeE();
        // Empty descriptor times are filled from the first piece's start and the last piece's end
        // before the name is built.
        if (start.IsEmpty() && pieces.front().fromMs > 0)
            start.FromEpochMS(pieces.front().fromMs);
        if (end.IsEmpty() && pieces.back().toMs > 0)
            end.FromEpochMS(pieces.back().toMs);
        CLxString built;
        if (LxFSFileNameBuildFile(head, target, start, end, &built) != 0)
            return LXERR_ARG;
        name = QString::fromLocal8Bit(built.GetBuffer());
    }
    // Only a file name is taken from the descriptor; a folder part in it could point anywhere.
    name = QFileInfo(QString(name).replace('\\', '/')).fileName();
    // A name that reduces to empty, "." or ".." would not name a file inside the folder.
    if (name.isEmpty() || name == "." || name == "..")
        return LXERR_ARG;
    QString dir = QString::fromLocal8Bit(lxcore::NativePath(folderText).c_str());
    std::string path = QDir(dir).absoluteFilePath(name).toLocal8Bit().toStdString();

    auto obj = std::make_shared<DownloadObject>();
    obj->exporter = std::make_unique<lxcore::ClipExporter>(std::move(pieces), path, container);
    // The callback captures a raw pointer; capturing the shared pointer would make the object own
    // itself through its exporter.
    DownloadObject* raw = obj.get();
    obj->exporter->SetOnFinished([raw] { raw->stream.Commit(raw, LXDOWNLOAD_FINISHED, nullptr, nullptr); });
    // The entry is added only after every check has passed. A failed open registers nothing and
    // leaves *download null.
    std::lock_guard<std::mutex> lk(g_downloadsLock);
    g_downloads[obj.get()] = obj;
    *download = obj.get();
    return LXERR_OK;
}

int LxDownloadAttachStream(LXHANDLE download, CLxObject* receiver, LxSignalProc member)
{
    auto d = Find(download);
    return d ? d->stream.Attach(receiver, member) : LXERR_ARG;
}

int LxDownloadDetachStream(LXHANDLE download, CLxObject* receiver, LxSignalProc member)
{
    auto d = Find(download);
    return d ? d->stream.Detach(receiver, member) : LXERR_ARG;
}

// The key strings are ignored; only the handle is checked.
int LxDownloadSetKey(LXHANDLE download, const char*, const char*, const char*)
{
    return Find(download) ? LXERR_OK : LXERR_ARG;
}

int LxDownloadStart(LXHANDLE download)
{
    auto d = Find(download);
    return d ? d->exporter->Start() : LXERR_ARG;
}

int LxDownloadGetProgressEx(LXHANDLE download, unsigned* state, int* error, unsigned* progress, uint64_t* bytes)
{
    auto d = Find(download);
    if (!d)
        return LXERR_ARG;
    const lxcore::ClipExporter& e = *d->exporter;
    // The error is reported only once the export has finished, and is 0 before that. The state ORs
    // the running and finished flags.
    const bool done = e.Finished();
    if (state)
        *state = (e.Running() ? LXDOWNLOAD_RUNNING : 0) | (done ? LXDOWNLOAD_FINISHED : 0);
    if (error)
        *error = done ? e.Error() : 0;
    if (progress)
        *progress = e.Progress();
    if (bytes)
        *bytes = e.Bytes();
    return LXERR_OK;
}

// This overload goes through a local uint64_t and writes bytes only on success.
int LxDownloadGetProgressEx(LXHANDLE download, unsigned* state, int* error, unsigned* progress,
                            unsigned long long* bytes)
{
    uint64_t b = 0;
    int r = LxDownloadGetProgressEx(download, state, error, progress, &b);
    if (r == LXERR_OK && bytes)
        *bytes = b;
    return r;
}

int LxDownloadGetProgress(LXHANDLE download, unsigned* state, int* error, unsigned* progress)
{
    // The cast selects the uint64_t overload; a bare nullptr would match both overloads and be
    // ambiguous.
    return LxDownloadGetProgressEx(download, state, error, progress, static_cast<uint64_t*>(nullptr));
}

int LxDownloadGetBitrate(LXHANDLE download, uint64_t* bitrate)
{
    auto d = Find(download);
    if (!d || !bitrate)
        return LXERR_ARG;
    *bitrate = d->exporter->Bitrate();
    return LXERR_OK;
}

int LxDownloadGetBitrate(LXHANDLE download, unsigned long long* bitrate)
{
    uint64_t b = 0;
    int r = LxDownloadGetBitrate(download, &b);
    if (r == LXERR_OK && bitrate)
        *bitrate = b;
    return r;
}

int LxDownloadStop(LXHANDLE download)
{
    auto d = Find(download);
    if (!d)
        return LXERR_ARG;
    // Neither Stop nor Discard unregisters the handle; only Close does.
    d->exporter->Stop();
    return LXERR_OK;
}

int LxDownloadDiscard(LXHANDLE download)
{
    auto d = Find(download);
    if (!d)
        return LXERR_ARG;
    d->exporter->Discard();
    return LXERR_OK;
}

int LxDownloadRemoveUnfinished(const char* folder, const std::function<bool(const std::string& name)>& ours,
                               std::vector<std::string>* kept)
{
    // Nothing is removed without a folder and a predicate that decides which final names belong to
    // the caller. The result is the number of files deleted.
    if (!folder || !*folder || !ours)
        return 0;
    const QString dir = QString::fromLocal8Bit(lxcore::NativePath(folder).c_str());
    // Finished files whose placing a killed process left half-way are put in place first: they are no unfinished
    // work.
    const LxSys::PlaceRecovery recovery = LxSys::RecoverPlacing(lxcore::NativePath(folder));
    for (const std::string& line : recovery.Report())
        NELTA_LOG(NELTA_DBG_WARNING, "%s", line.c_str());
    // Names the recovery reports as doubtful are passed back through kept rather than removed.
    if (kept)
        kept->insert(kept->end(), recovery.doubtful.begin(), recovery.doubtful.end());
    int removed = 0;
    for (const QString& entry : QDir(dir).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden)) {
        // chopped(5) drops ".part", so clip.mp4.part is judged as clip.mp4. A file named just
        // ".part" gives an empty name and is skipped.
        const std::string finalName = entry.chopped(5).toLocal8Bit().toStdString();
        if (finalName.empty() || !ours(finalName))
            continue;
        const std::string path = QDir(dir).filePath(entry).toLocal8Bit().toStdString();
        // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps the open from
        // waiting on a special file. The check below then admits only regular files.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {
        };
        // A writer holds the work file's lock until the file is renamed or removed.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            unlink(path.c_str()) == 0)
            ++removed;
        close(fd);
    }
    if (removed > 0)
        NELTA_LOG(NELTA_DBG_WARNING, "removed %d unfinished download files", removed);
    return removed;
}

int LxDownloadClose(LXHANDLE download)
{
    // The entry is taken out under the lock, but the exporter is stopped outside it, so calls on
    // other handles are not held up by Stop.
    std::shared_ptr<DownloadObject> d;
    {
        std::lock_guard<std::mutex> lk(g_downloadsLock);
        auto it = g_downloads.find(download);
        if (it == g_downloads.end())
            return LXERR_ARG;
        d = it->second;
        g_downloads.erase(it);
    }
    // The object is freed once this reference and any held by running calls are gone.
    d->exporter->Stop();
    d->stream.DetachAll();
    return LXERR_OK;
}

const char* LxDownloadGetFileName(LXHANDLE download)
{
    auto d = Find(download);
    // An unregistered handle gives an empty string, never null.
    return d ? d->exporter->Target().c_str() : "";
}
