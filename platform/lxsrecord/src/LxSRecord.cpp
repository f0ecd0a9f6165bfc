/*
 * Implements the record-server API over one process-wide engine: a timed mutex guards the
 * settings, the channel list with up to two stream recorders per channel, and the listener.
 * Initialize, Start and the security import load the settings when none are loaded yet, and Start
 * stops whatever ran before it binds the port and starts one recorder per configured source.
 * Information calls first check the out pointer and that the URL names this machine, then build
 * rows from the engine's channels or from LxFSStore. Only the channel and CUID queries take the
 * engine lock with the caller's timeout.
 */
#include "LxSRecord.h"

#include "CLxUrl.h"
#include "INeltaText.h"
#include "LxFS.h"
#include "LxSecurity.h"
#include "NeltaDebug.h"
#include "SRListener.h"
#include "SRObjects.h"
#include "SRStreamRecorder.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace
{

#define SR_LOG(fn, ...) NeltaDBG_Printf_f(NELTA_DBG_MASK_ALL, NELTA_DBG_ERROR, fn, __VA_ARGS__)

// A configured channel with its recorders: slot 0 is the main stream, 1 the sub stream; a slot
// stays null while the engine is stopped or when its source is empty.
struct Channel {
    LxFSChannelConfig config;
    std::unique_ptr<SRStreamRecorder> streams[2];
};

// The fields are read or changed only while lock is held; a timed mutex lets the channel and CUID
// queries give up after their timeout.
struct Engine {
    std::timed_mutex lock;
    std::string configFile;
    bool initialized = false;
    LxFSConfig config;
    std::vector<std::unique_ptr<Channel>> channels;
    SRListener listener;
};

Engine& TheEngine()
{
    // Allocated once on first use and never deleted, so the engine stays valid for calls made
    // during static destruction.
    static Engine* engine = new Engine();
    return *engine;
}

class Locked
{
public:
    // Waits up to timeoutMs for the engine lock; a zero timeout still waits 1 ms. Callers test
    // Owned and answer LXSR_EBUSY when the wait ran out.
    Locked(Engine& e, unsigned timeoutMs) : m_engine(e)
    {
        m_owned = e.lock.try_lock_for(std::chrono::milliseconds(timeoutMs ? timeoutMs : 1));
    }
    ~Locked()
    {
        if (m_owned)
            m_engine.lock.unlock();
    }
    bool Owned() const { return m_owned; }

private:
    Engine& m_engine;
    bool m_owned = false;
};

// This engine answers for this machine only: no URL, "local" or "localhost".
bool IsLocal(const char* url)
{
    // Short forms are answered without parsing; any other string must parse as a URL whose head is
    // local or localhost, and an unparsable one counts as remote.
    if (!url || !*url || !strcmp(url, "local") || !strcmp(url, "localhost"))
        return true;
    CLxUrl u;
    if (!u.Parse(url))
        return false;
    return !strcmp(u.GetHead(), "local") || !strcmp(u.GetHead(), "localhost");
}

// Uses the caller's list when *out already holds one, so rows are appended after those it has;
// otherwise a new list is created and stored back into *out.
INeltaList* OutList(INeltaList** out)
{
    if (!*out)
        *out = INeltaList::CreateObject();
    return *out;
}

// Shared precondition of the information calls: LXSR_EARG for a null out pointer, checked before
// the URL, then LXSR_ENOTFOUND for a remote URL. LXSR_OK is 0, so callers test the result as a
// condition.
int Check(const char* fn, const char* url, INeltaList** out)
{
    if (!out)
        return LXSR_EARG;
    if (!IsLocal(url)) {
        SR_LOG(fn, "only this machine's record server is served here");
        return LXSR_ENOTFOUND;
    }
    return LXSR_OK;
}

// Caller holds the engine lock. Falls back to the default settings file when none was set, points
// LxFSStore at the same file, and rebuilds the channel list from the settings with no recorders.
void LoadConfigLocked(Engine& e)
{
    const std::string file = e.configFile.empty() ? LxFSDefaultConfigFile() : e.configFile;
    e.config = LxFSReadConfig(file);
    LxFSStore::Instance().SetConfigFile(file);
    e.channels.clear();
    for (const LxFSChannelConfig& c : e.config.channels) {
        auto ch = std::make_unique<Channel>();
        ch->config = c;
        e.channels.push_back(std::move(ch));
    }
}

// Caller holds the engine lock. Destroys every stream recorder and closes the listener, which sets
// LxSRGetPort back to 0; the channel list and settings stay for the next start.
void StopLocked(Engine& e)
{
    for (auto& c : e.channels)
        for (auto& s : c->streams)
            s.reset();
    e.listener.Close();
}

// Rounded up: a disk with any room at all never reads as one without.
uint32_t ToMB(uint64_t bytes)
{
    // Adding 1 MiB minus one byte before the shift rounds up: 1 byte gives 1, 1048576 gives 1,
    // 1048577 gives 2. The result is capped at UINT32_MAX.
    return static_cast<uint32_t>(std::min<uint64_t>((bytes + (1u << 20) - 1) >> 20, UINT32_MAX));
}

} // namespace

void LxSRSetConfigFile(const char* path)
{
    Engine& e = TheEngine();
    std::lock_guard<std::timed_mutex> g(e.lock);
    // A null path clears the choice so the default file is used; the path matters only the next
    // time the settings are loaded.
    e.configFile = path ? path : "";
}

int LxSRInitialize()
{
    Engine& e = TheEngine();
    std::lock_guard<std::timed_mutex> g(e.lock);
    // A second call keeps the settings already read; LxSRInvalidate clears the flag so the next
    // call reads the file again.
    if (e.initialized)
        return LXSR_OK;
    LoadConfigLocked(e);
    e.initialized = true;
    return LXSR_OK;
}

int LxSRStart(unsigned short port)
{
    Engine& e = TheEngine();
    std::lock_guard<std::timed_mutex> g(e.lock);
    if (!e.initialized)
        LoadConfigLocked(e), e.initialized = true;
    // Stopping first makes a repeated start replace the running recorders and rebind the port; if
    // the bind then fails, nothing is left running.
    StopLocked(e);
    const int r = e.listener.Open(e.config.listen, port);
    if (r != 0) {
        SR_LOG("LxSRStart", "cannot bind %s port %u", e.config.listen.c_str(), port);
        return LXSR_EADDRINUSE;
    }
    // Recorders get the 0-based channel index i and stream 0 or 1; LxSRGetChanInfo matches the
    // store's writers against these same indices.
    for (size_t i = 0; i < e.channels.size(); ++i) {
        Channel& c = *e.channels[i];
        const std::string sources[2] = {c.config.mainSource, c.config.subSource};
        for (int s = 0; s < 2; ++s) {
            // A channel without a sub source gets a single recorder, and the channel query skips
            // the empty slot.
            if (sources[s].empty())
                continue;
            c.streams[s] =
                std::make_unique<SRStreamRecorder>(static_cast<uint16_t>(i), static_cast<uint8_t>(s), c.config.cuid,
                                                   sources[s], c.config.recordType, e.config.fileSeconds);
            c.streams[s]->Start();
        }
    }
    // Port() is the port read back from the socket, so a request for port 0 logs the port the
    // system chose.
    NELTA_LOG(NELTA_DBG_NOTICE, "record server on port %u, %zu channels", e.listener.Port(), e.channels.size());
    return LXSR_OK;
}

unsigned short LxSRGetPort()
{
    Engine& e = TheEngine();
    std::lock_guard<std::timed_mutex> g(e.lock);
    return e.listener.Port();
}

int LxSRStop()
{
    Engine& e = TheEngine();
    std::lock_guard<std::timed_mutex> g(e.lock);
    StopLocked(e);
    return LXSR_OK;
}

int LxSRInvalidate()
{
    Engine& e = TheEngine();
    std::lock_guard<std::timed_mutex> g(e.lock);
    StopLocked(e);
    e.channels.clear();
    e.config = LxFSConfig();
    e.initialized = false;
    return LXSR_OK;
}

int LxSRGetDiskInfo(const char* url, unsigned flags, INeltaList** out, unsigned timeoutMs)
{
    // Reads only LxFSStore, without the engine lock; sizes go into the row in MiB, rounded up by
    // ToMB.
    if (int r = Check("LxSRGetDiskInfo", url, out))
        return r;
    INeltaList* list = OutList(out);
    for (const LxFSDiskState& d : LxFSStore::Instance().Disks()) {
        auto* info = new DalixDiskInfo(d.id);
        CLxFSDiskInfo& fs = info->GetInfo();
        fs.SetShortName(d.name.c_str());
        fs.SetName(d.root.c_str());
        fs.SetState(d.state);
        fs.SetType(d.type);
        fs.SetSpaceTotal(ToMB(d.totalBytes));
        fs.SetSpaceUsed(ToMB(d.usedBytes));
        list->Add(info, true, false);
    }
    return LXSR_OK;
}

unsigned LxSRGetDiskStateChanges()
{
    return LxFSStore::Instance().StateChanges();
}

int LxSRGetChanInfo(const char* url, unsigned flags, INeltaList** out, unsigned timeoutMs)
{
    if (int r = Check("LxSRGetChanInfo", url, out))
        return r;
    Engine& e = TheEngine();
    Locked lock(e, timeoutMs);
    if (!lock.Owned())
        return LXSR_EBUSY;
    // A stream records while the store counts it writing: the disk rows say stopped from the same fact.
    const std::vector<LxFSWriter> writers = LxFSStore::Instance().Writers();
    INeltaList* list = OutList(out);
    // Row IDs count channels from 1, while writers and recorders use the 0-based index i.
    for (size_t i = 0; i < e.channels.size(); ++i) {
        const Channel& c = *e.channels[i];
        auto* info = new DalixChanInfo(static_cast<unsigned>(i + 1), c.config.cuid, c.config.name);
        for (unsigned s = 0; s < 2; ++s) {
            if (!c.streams[s])
                continue;
            IDalixStreamInfo::tag_STMDATA data = c.streams[s]->Data();
            const bool writing = std::any_of(writers.begin(), writers.end(),
                                             [&](const LxFSWriter& w) { return w.channel == i && w.stream == s; });
            // A writing stream reports the record type of its blocks as its state; an idle one
            // shows LXSR_REC_IDLE and a zero bit rate, whatever the recorder's own data holds.
            data.state = writing ? LxFSBlockRecordType(c.config.recordType) : LXSR_REC_IDLE;
            if (!writing)
                data.bitRate = 0;
            info->GetStreamInfo(s)->GetData() = data;
        }
        list->Add(info, true, false);
    }
    return LXSR_OK;
}

int LxSRGetCUIDInfo(const char* url, unsigned flags, INeltaList** out, unsigned timeoutMs)
{
    if (int r = Check("LxSRGetCUIDInfo", url, out))
        return r;
    // The configured CUIDs are copied under the lock, which is released before the disks are
    // scanned, so the index reads run without holding the engine.
    std::vector<std::string> cuids;
    {
        Engine& e = TheEngine();
        Locked lock(e, timeoutMs);
        if (!lock.Owned())
            return LXSR_EBUSY;
        for (const auto& c : e.channels)
            cuids.push_back(c->config.cuid);
    }
    // Cameras that are no longer configured still have recordings to find.
    auto& store = LxFSStore::Instance();
    for (const LxFSDiskState& d : store.Disks()) {
        std::vector<LxFSIndexBlock> blocks;
        // A disk whose blocks cannot be read adds no CUIDs and does not fail the query.
        if (store.GetBlocks(d.id, &blocks) == LXFS_OK)
            for (const LxFSIndexBlock& b : blocks)
                if (!b.cuid.empty())
                    cuids.push_back(b.cuid);
    }
    INeltaList* list = OutList(out);
    // Keeps the first occurrence of each CUID in order, configured channels first, then block
    // owners disk by disk: channels A and B with blocks owned by B and C give A, B, C. Empty CUIDs
    // are dropped.
    std::set<std::string> seen;
    for (const std::string& c : cuids)
        if (!c.empty() && seen.insert(c).second)
            list->Add(INeltaText::CreateObject(c.c_str()), true, false);
    return LXSR_OK;
}

int LxSRGetBlockInfo(const char* url, unsigned diskId, unsigned flags, INeltaList** out, unsigned timeoutMs)
{
    if (int r = Check("LxSRGetBlockInfo", url, out))
        return r;
    std::vector<LxFSIndexBlock> blocks;
    std::vector<uint32_t> written;
    // The store's error code is returned to the caller as it is.
    const int r = LxFSStore::Instance().GetBlocks(diskId, &blocks, &written);
    if (r != LXFS_OK) {
        SR_LOG("LxSRGetBlockInfo", "disk %u has no readable blocks (code %d)", diskId, r);
        return r;
    }
    INeltaList* list = OutList(out);
    for (const LxFSIndexBlock& b : blocks) {
        auto* info = new DalixBlockInfo(b.index);
        CLxFSBlockInfo& fs = info->GetInfo();
        fs.SetIDB(b.index);
        // Disk numbers count from 1 while the row's disk index counts from 0: disk 3 becomes 2,
        // and 0 stays 0.
        fs.SetIDD(diskId ? diskId - 1 : 0);
        fs.SetIDS(b.stream);
        // Active is a block being recorded into now; one a stream keeps for later (it stopped, or the disk is full)
        // is not shown so.
        const bool beingWritten = std::find(written.begin(), written.end(), b.index) != written.end();
        fs.SetState(beingWritten ? b.state : b.state & ~LXFS_BLOCK_ACTIVE);
        fs.SetClusterUsed(b.clustersUsed);
        fs.SetCUID(b.cuid.c_str());
        fs.SetMediaType(b.mediaType);
        fs.SetRecType(b.recordType);
        CLxTime t;
        // Start and end times are set only for blocks holding files and only when the epoch
        // milliseconds convert; otherwise the row keeps its default times.
        if (b.files && t.FromEpochMS(b.startMs))
            fs.SetTimeS(t);
        if (b.files && t.FromEpochMS(b.endMs))
            fs.SetTimeE(t);
        fs.SetUsedTime(b.recordedSeconds);
        fs.SetFileNum(static_cast<int>(b.files));
        fs.SetFrameNum(b.frames);
        list->Add(info, true, false);
    }
    return LXSR_OK;
}

int LxSRGetFileInfo(const char* url, ILxFSSearchParam* param, INeltaList** out, unsigned timeoutMs)
{
    if (int r = Check("LxSRGetFileInfo", url, out))
        return r;
    if (!param)
        return LXSR_EARG;
    std::vector<LxFSFound> found;
    const int r = LxFSStore::Instance().Search(LxFSQueryFromParam(*param), std::string(), &found);
    if (r != LXFS_OK)
        return r;
    INeltaList* list = OutList(out);
    for (const LxFSFound& f : found) {
        tag_LXFILEAVINFO info;
        LxFSFoundToAVInfo(f, &info);
        // Row IDs continue from the list's current count: appending to a list with 3 rows numbers
        // the first found file 4. Each row carries the URL that opens the recording.
        list->Add(new DalixFileInfoAV(static_cast<unsigned>(list->GetCount() + 1), info, f.record.fileName,
                                      LxFSStore::BuildRecordUri(f)),
                  true, false);
    }
    return LXSR_OK;
}

int LxSRFormatDisk(const char* url, IDalixDiskFormat* request, INeltaData** answer, unsigned timeoutMs)
{
    // Cleared first so *answer is null on every return, refusals included.
    if (answer)
        *answer = nullptr;
    if (!request)
        return LXSR_EARG;
    if (!IsLocal(url)) {
        SR_LOG("LxSRFormatDisk", "only this machine's disks are formatted here");
        return LXSR_ENOTFOUND;
    }
    // The request's ID is passed as the disk number, and the store's result code is returned
    // unchanged.
    return LxFSStore::Instance().Format(request->GetID());
}

int LxSRImportSecurityFile(const char* path)
{
    if (!path || !*path)
        return LXSR_EARG;
    std::string folder;
    {
        Engine& e = TheEngine();
        std::lock_guard<std::timed_mutex> g(e.lock);
        // The security folder comes from the settings, so they are loaded here when no earlier
        // call has read them.
        if (!e.initialized)
            LoadConfigLocked(e), e.initialized = true;
        folder = e.config.securityFolder;
    }
    // Runs after the lock is released, on a copy of the folder; the UTF-8 path and the local 8-bit
    // folder name are converted to QString separately.
    const int r = LxSecurityImportFile(QString::fromUtf8(path), QFile::decodeName(folder.c_str()));
    if (r != LXSEC_OK)
        SR_LOG("LxSRImportSecurityFile", "security file refused (code %d)", r);
    return r;
}

int LxSRFileDesc2DalixFileInfo(CLxFileDescList* list, INeltaList* out)
{
    // Unlike the query calls, out must already be a list: none is created here.
    if (!list || !out)
        return LXSR_EARG;
    for (CLxFileDesc* d = list->GetHead(); d; d = list->GetNext(d)) {
        tag_LXFILEAVINFO info;
        d->GetAVInfo(&info);
        out->Add(new DalixFileInfoAV(static_cast<unsigned>(out->GetCount() + 1), info, d->GetFileName(), d->GetURI()),
                 true, false);
    }
    return LXSR_OK;
}
