/*
 * Implements the player API over handles. Each player is a PlayerObject with a PlayerCore built on
 * the GUI thread for its host widget, a StreamKeeper, and two signals: stream for file and play
 * events, draw for drawn frames. Tasks group players so that one speed reaches all of them.
 * Players and tasks live in two global maps under one mutex and are found by address. Calls copy
 * out a shared reference and work outside the lock. Core callbacks are turned into
 * CLxPlayFileEvent commits on the player's stream signal. A player is created, opened on files or
 * a URL, started, and deleted; Close empties it but keeps the handle usable.
 */
#include "LxPlayer.h"

#include "AudioSink.h"
#include "CLxFileDescList.h"
#include "CLxPlayFileEvent.h"
#include "CLxString.h"
#include "CLxTime.h"
#include "CLxUrl.h"
#include "EngineSource.h"
#include "LxPlayerView.h"
#include "MediaInput.h"
#include "NeltaDebug.h"
#include "PathText.h"
#include "PlayerHandles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace lxcore
{

// A group of players sharing one speed. players holds their handles; CreatePlayer adds to it and
// LxPlayerDelete removes from it, both under g_lock.
struct TaskObject {
    int mode = 0;
    int speed = 1;
    std::set<LXHANDLE> players;
};

namespace
{

// Guards both maps and the tasks' player sets. Code holding it must not call FindPlayer or
// FindTask, which take it too.
std::mutex g_lock;
std::map<LXHANDLE, std::shared_ptr<PlayerObject>> g_players;
std::map<LXHANDLE, std::shared_ptr<TaskObject>> g_tasks;

std::shared_ptr<TaskObject> FindTask(LXHANDLE handle)
{
    std::lock_guard<std::mutex> lk(g_lock);
    auto it = g_tasks.find(handle);
    return it == g_tasks.end() ? nullptr : it->second;
}

// fileStarted and failed hand receivers the descriptor kept in the item's tag, which ItemFromDesc
// and LxPlayerOpenUrl fill with a CLxFileDesc. The end of play reaches receivers as PLAY_END only
// when the keeper's OnEnded returns false. Login events go to the keeper alone.
PlayerEvents MakeEvents(PlayerObject* obj, LXHANDLE handle)
{
    PlayerEvents ev;
    ev.fileStarted = [obj, handle](int index, const PlayItem& item) {
        CLxPlayFileEvent e;
        e.fileDesc = static_cast<CLxFileDesc*>(item.tag.get());
        e.fileIndex = index;
        obj->stream.Commit(handle, LXEVENT_FILE_CHANGED, &e, nullptr);
    };
    ev.failed = [obj, handle](int index, const PlayItem& item, int error, int cause, const std::string& reason) {
        CLxPlayFileEvent e;
        e.fileDesc = static_cast<CLxFileDesc*>(item.tag.get());
        e.fileIndex = index;
        e.error = error;
        e.cause = cause;
        // reason points into the string passed in, so it is valid only during the commit.
        e.reason = reason.c_str();
        obj->stream.Commit(handle, LXEVENT_FILE_FAILED, &e, nullptr);
    };
    ev.ended = [obj, handle](LxStreamReason why) {
        if (!obj->keeper->OnEnded(why))
            obj->stream.Commit(handle, LXEVENT_PLAY_END, nullptr, nullptr);
    };
    ev.login = [obj](const std::string& url, int error, LxStreamReason why) { obj->keeper->OnLogin(url, error, why); };
    return ev;
}

// A non-null task must be registered, or the call fails before anything is built. The keeper sends
// its codes on the player's stream signal.
int CreatePlayer(LXHANDLE* player, QWidget* widget, LXHANDLE task)
{
    if (!player)
        return LXERR_ARG;
    *player = nullptr;
    std::shared_ptr<TaskObject> t;
    if (task && !(t = FindTask(task)))
        return LXERR_ARG;
    auto obj = std::make_shared<PlayerObject>();
    RunOnGuiThread([&] { obj->core = std::make_unique<PlayerCore>(widget); });
    LXHANDLE handle = obj.get();
    obj->task = task;
    PlayerObject* raw = obj.get();
    // Raw pointers are captured so the callbacks held by the core and the keeper do not keep their
    // own owner alive.
    obj->keeper = std::make_unique<StreamKeeper>(obj->core.get(), [raw, handle](unsigned code, void* payload) {
        raw->stream.Commit(handle, code, payload, nullptr);
    });
    obj->core->SetEvents(MakeEvents(raw, handle));
    obj->core->SetDrawnHook([raw, handle] { raw->draw.Commit(handle, LXEVENT_FRAME_DRAWN, nullptr, nullptr); });
    // The new player starts at the task's speed. It is entered in the player map and in the task's
    // set under one lock, so LxPlayerTaskDelete finds it.
    if (t)
        obj->core->SetSpeed(t->speed);
    {
        std::lock_guard<std::mutex> lk(g_lock);
        g_players[handle] = obj;
        if (t)
            t->players.insert(handle);
    }
    *player = handle;
    return LXERR_OK;
}

// The path a snapshot URL names: a folder gets a new file name, a file its suffix.
int SnapshotTarget(const char* url, int format, std::string* path, bool* bmp)
{
    CLxUrl u;
    if (!url || !u.Parse(url) || std::string(u.GetScheme()) != "filew")
        return LXERR_ARG;
    const char* type = u.GetParam("type");
    const std::string pathname = WriteTargetPath(u);
    if (!type || std::string(type) != "pic" || pathname.empty())
        return LXERR_ARG;
    // format= wins over the format argument: format=BMP gives bmp. Without it, LXPICTURE_BMP gives
    // bmp and anything else jpg. jpeg is accepted but written with the .jpg suffix.
    const char* word = u.GetParam("format");
    std::string fmt = word ? QString::fromLatin1(word).toLower().toStdString() : "";
    if (fmt.empty())
        fmt = format == LXPICTURE_BMP ? "bmp" : "jpg";
    if (fmt != "jpg" && fmt != "jpeg" && fmt != "bmp")
        return LXERR_ARG;
    *bmp = fmt == "bmp";
    const QString ext = *bmp ? "bmp" : "jpg";
    QString target = QString::fromLocal8Bit(NativePath(pathname).c_str());
    QFileInfo info(target);
    // An existing folder, or a path ending in a slash, is created when missing and given a name of
    // the form snap-yyyyMMdd-hhmmss-zzz with the format's suffix.
    if (info.isDir() || target.endsWith('/')) {
        QDir dir(target);
        if (!dir.exists() && !dir.mkpath("."))
            return LXERR_FAIL;
        // A name taken meanwhile gets the next free one when the picture is put in place.
        const QString base = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss-zzz");
        target = dir.absoluteFilePath(QString("snap-%1.%2").arg(base, ext));
    } else {
        // A file path without a suffix gets the format's, e.g. /pics/door becomes /pics/door.bmp.
        // A suffix already present is kept even if it names another format.
        if (info.suffix().isEmpty())
            target += "." + ext;
        QDir parent = QFileInfo(target).absoluteDir();
        if (!parent.exists() && !parent.mkpath("."))
            return LXERR_FAIL;
    }
    *path = target.toLocal8Bit().toStdString();
    return LXERR_OK;
}

int PlayerSnapshot(LXHANDLE player, const char* url, CLxString* written, int format)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    std::string path;
    bool bmp = false;
    int r = SnapshotTarget(url, format, &path, &bmp);
    if (r != LXERR_OK)
        return r;
    std::string placed;
    // written receives the path the core reports in placed, which is where the picture actually
    // went.
    r = p->core->Snapshot(path, bmp, &placed);
    if (r != LXERR_OK) {
        NELTA_LOG(NELTA_DBG_WARNING, "cannot write the picture (%d)", r);
        return r;
    }
    if (written)
        written->Copy(placed.c_str());
    return LXERR_OK;
}

} // namespace

std::shared_ptr<PlayerObject> FindPlayer(LXHANDLE handle)
{
    std::lock_guard<std::mutex> lk(g_lock);
    auto it = g_players.find(handle);
    return it == g_players.end() ? nullptr : it->second;
}

// The handles are copied so callers can close players without holding the lock, as
// LxCoreInvalidate does.
std::vector<LXHANDLE> AllPlayers()
{
    std::lock_guard<std::mutex> lk(g_lock);
    std::vector<LXHANDLE> out;
    for (auto& kv : g_players)
        out.push_back(kv.first);
    return out;
}

// An empty start or end time becomes 0. The tag keeps a copy of the descriptor, and file events
// hand that copy to receivers.
int ItemFromDesc(const CLxFileDesc& desc, PlayItem* item)
{
    EngineSource src;
    int r = ResolveEngineSource(desc.GetURI(), &src);
    if (r != LXERR_OK)
        return r;
    item->uri = desc.GetURI();
    item->source = src.source;
    item->network = src.network;
    item->wallStartMs = desc.GetTimeS().IsEmpty() ? 0 : desc.GetTimeS().ToEpochMS();
    item->wallEndMs = desc.GetTimeE().IsEmpty() ? 0 : desc.GetTimeE().ToEpochMS();
    item->tag = std::make_shared<CLxFileDesc>(desc);
    return LXERR_OK;
}

// Descriptors that do not resolve are skipped with a warning, and items are appended to. The
// result is OK when any item was built. With none built, it is the first failure's error, or
// NOSOURCE for an empty list.
int BuildItems(CLxFileDescList* files, std::vector<PlayItem>* items)
{
    if (!files)
        return LXERR_ARG;
    int first = LXERR_NOSOURCE;
    for (CLxFileDesc* d = files->GetHead(); d; d = files->GetNext(d)) {
        PlayItem item;
        int r = ItemFromDesc(*d, &item);
        if (r != LXERR_OK) {
            NELTA_LOG(NELTA_DBG_WARNING, "skipped a source the engine cannot read (%d)", r);
            if (items->empty() && first == LXERR_NOSOURCE)
                first = r;
            continue;
        }
        items->push_back(std::move(item));
    }
    return items->empty() ? first : LXERR_OK;
}

} // namespace lxcore

using namespace lxcore;

int LxPlayerTaskCreate(LXHANDLE* task, int mode)
{
    if (!task)
        return LXERR_ARG;
    auto t = std::make_shared<TaskObject>();
    t->mode = mode;
    std::lock_guard<std::mutex> lk(g_lock);
    g_tasks[t.get()] = t;
    *task = t.get();
    return LXERR_OK;
}

int LxPlayerTaskDelete(LXHANDLE task)
{
    std::shared_ptr<TaskObject> t;
    {
        std::lock_guard<std::mutex> lk(g_lock);
        auto it = g_tasks.find(task);
        if (it == g_tasks.end())
            return LXERR_ARG;
        t = it->second;
        g_tasks.erase(it);
    }
    // The task is already out of the map, so a later CreatePlayer naming it is refused while its
    // players are deleted.
    for (LXHANDLE p : std::set<LXHANDLE>(t->players))
        LxPlayerDelete(p);
    return LXERR_OK;
}

// Returns 0 for an unknown task; a stored speed is never 0, since LxPlayerTaskSetSpeed turns 0
// into 1.
int LxPlayerTaskGetSpeed(LXHANDLE task)
{
    auto t = FindTask(task);
    return t ? t->speed : 0;
}

int LxPlayerTaskGetSpeed(LXHANDLE task, int* speed)
{
    auto t = FindTask(task);
    if (!t || !speed)
        return LXERR_ARG;
    *speed = t->speed;
    return LXERR_OK;
}

int LxPlayerTaskSetSpeed(LXHANDLE task, int speed)
{
    auto t = FindTask(task);
    if (!t)
        return LXERR_ARG;
    // 0 is taken as 1; any other value must pass PlayerCore::ValidSpeed.
    if (speed == 0)
        speed = 1;
    if (!PlayerCore::ValidSpeed(speed))
        return LXERR_ARG;
    // The speed is stored and the set copied under the lock, then applied outside it, because
    // FindPlayer takes the same mutex.
    std::set<LXHANDLE> players;
    {
        std::lock_guard<std::mutex> lk(g_lock);
        t->speed = speed;
        players = t->players;
    }
    for (LXHANDLE h : players)
        if (auto p = FindPlayer(h))
            p->core->SetSpeed(speed);
    return LXERR_OK;
}

int LxPlayerCreate(LXHANDLE* player, LXHANDLE window, LXHANDLE task)
{
    QWidget* widget = nullptr;
    if (window) {
        // The window id is looked up on the GUI thread. An id with no widget is refused, while a
        // null window makes a player with no host widget.
        RunOnGuiThread([&] { widget = QWidget::find(reinterpret_cast<WId>(window)); });
        if (!widget) {
            NELTA_LOG(NELTA_DBG_WARNING, "no widget has this window");
            return LXERR_ARG;
        }
    }
    return CreatePlayer(player, widget, task);
}

int LxPlayerCreateOnWidget(LXHANDLE* player, QWidget* widget, LXHANDLE task)
{
    return CreatePlayer(player, widget, task);
}

// The handle leaves the map and its task first, so no new call finds it. The teardown below then
// runs on the reference taken here.
int LxPlayerDelete(LXHANDLE player)
{
    std::shared_ptr<PlayerObject> p;
    {
        std::lock_guard<std::mutex> lk(g_lock);
        auto it = g_players.find(player);
        if (it == g_players.end())
            return LXERR_ARG;
        p = it->second;
        g_players.erase(it);
        auto t = g_tasks.find(p->task);
        if (t != g_tasks.end())
            t->second->players.erase(player);
    }
    // The keeper is quieted and the core's callbacks cleared before the core stops, so stopping
    // raises no events; receivers are detached last.
    p->keeper->TakeOver(false);
    p->keeper->Quit();
    p->core->ClearEvents();
    p->core->Stop();
    p->stream.DetachAll();
    p->draw.DetachAll();
    // The player goes with the last call still using it; the handle is refused from now on.
    return LXERR_OK;
}

int LxPlayerAttachStream(LXHANDLE player, CLxObject* receiver, LxSignalProc member)
{
    auto p = FindPlayer(player);
    return p ? p->stream.Attach(receiver, member) : LXERR_ARG;
}

int LxPlayerDetachStream(LXHANDLE player, CLxObject* receiver, LxSignalProc member)
{
    auto p = FindPlayer(player);
    return p ? p->stream.Detach(receiver, member) : LXERR_ARG;
}

int LxPlayerAttachDraw(LXHANDLE player, CLxObject* receiver, LxSignalProc member)
{
    auto p = FindPlayer(player);
    return p ? p->draw.Attach(receiver, member) : LXERR_ARG;
}

int LxPlayerDetachDraw(LXHANDLE player, CLxObject* receiver, LxSignalProc member)
{
    auto p = FindPlayer(player);
    return p ? p->draw.Detach(receiver, member) : LXERR_ARG;
}

// A plain function is wrapped in an ILxCallback that the player owns. The same context and
// function pair is refused with -2. The wrapper is kept only when Attach returns 0.
int LxPlayerAttachDraw(LXHANDLE player, void* context, LxCallbackFn fn)
{
    auto p = FindPlayer(player);
    if (!p || !fn)
        return LXERR_ARG;
    auto cb = std::make_unique<ILxCallback>(context, fn);
    std::lock_guard<std::mutex> lk(p->drawLock);
    for (const PlayerObject::DrawFn& d : p->drawFns)
        if (d.context == context && d.fn == fn)
            return -2;
    int r = p->draw.Attach(cb.get(), &ILxCallback::OnSignal);
    if (r == 0)
        p->drawFns.push_back({context, fn, std::move(cb)});
    return r;
}

// Detaches and frees the first wrapper with this context and function; returns LXERR_FAIL when
// none matches.
int LxPlayerDetachDraw(LXHANDLE player, void* context, LxCallbackFn fn)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    std::lock_guard<std::mutex> lk(p->drawLock);
    for (auto it = p->drawFns.begin(); it != p->drawFns.end(); ++it) {
        if (it->context != context || it->fn != fn)
            continue;
        p->draw.Detach(it->callback.get(), &ILxCallback::OnSignal);
        p->drawFns.erase(it);
        return LXERR_OK;
    }
    return LXERR_FAIL;
}

int LxPlayerOpenFile(LXHANDLE player, CLxFileDescList* files)
{
    auto p = FindPlayer(player);
    if (!p || !files)
        return LXERR_ARG;
    std::vector<PlayItem> items;
    int r = BuildItems(files, &items);
    if (r != LXERR_OK)
        return r;
    // The keeper stops following any URL before the file list replaces what was playing.
    p->keeper->TakeOver(false);
    p->keeper->Follow(false, std::string());
    // The list starts at its first entry that opens; the ones before it are told and left out.
    std::unique_ptr<MediaInput> probe;
    int first = LXERR_OK;
    size_t skip = 0;
    // Local items are probed in order until one opens, and the scan stops at the first network
    // item without probing it. With A broken, B fine and C after it, A gets a FILE_FAILED event,
    // and the core receives B and C together with the probe that opened B.
    for (; skip < items.size() && !items[skip].network; ++skip) {
        probe = std::make_unique<MediaInput>();
        r = probe->Open(items[skip].source, false);
        if (r == 0)
            break;
        NELTA_LOG(NELTA_DBG_WARNING, "skipped a file that cannot be played (%d)", r);
        // Failures other than DENIED and FORMAT are reported as OPEN. first keeps the first
        // failure, which is returned when no file opens.
        r = r == LXERR_DENIED ? LXERR_DENIED : r == LXERR_FORMAT ? LXERR_FORMAT : LXERR_OPEN;
        if (first == LXERR_OK)
            first = r;
        CLxPlayFileEvent e;
        e.fileDesc = static_cast<CLxFileDesc*>(items[skip].tag.get());
        e.fileIndex = static_cast<int>(skip);
        e.error = r;
        e.cause = probe->FailureCause();
        // reason points into the probe, which is reset only after the commit.
        e.reason = probe->Failure().c_str();
        p->stream.Commit(player, LXEVENT_FILE_FAILED, &e, nullptr);
        probe.reset();
    }
    // When no local file opens and no network item follows, the core is left untouched with its
    // old items.
    if (skip == items.size())
        return first;
    items.erase(items.begin(), items.begin() + static_cast<long>(skip));
    p->core->Stop();
    p->core->SetItems(std::move(items), std::move(probe));
    p->core->SetMode(LXPLAYMODE_LIST);
    return LXERR_OK;
}

// Only URLs that resolve to a network source are played here; local ones are refused with DENIED.
// The keeper follows this URL, and the core plays it as a single item.
int LxPlayerOpenUrl(LXHANDLE player, const char* url)
{
    auto p = FindPlayer(player);
    if (!p || !url || !*url)
        return LXERR_ARG;
    EngineSource src;
    int r = ResolveEngineSource(url, &src);
    if (r != LXERR_OK)
        return r;
    if (!src.network)
        return LXERR_DENIED;
    PlayItem item;
    item.uri = url;
    item.source = src.source;
    item.network = true;
    item.tag = std::make_shared<CLxFileDesc>(url);
    p->keeper->TakeOver(false);
    p->keeper->Follow(true, url);
    p->core->Stop();
    p->core->SetItems({item});
    p->core->SetMode(LXPLAYMODE_SINGLE);
    return LXERR_OK;
}

int LxPlayerStart(LXHANDLE player)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    // The keeper is set to take over before the core starts. Stop, Close, Delete and both open
    // calls set it back to false.
    p->keeper->TakeOver(true);
    return p->core->Start();
}

int LxPlayerListen(LXHANDLE player, int on)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    p->core->SetListen(on != 0);
    return LXERR_OK;
}

int LxPlayerPause(LXHANDLE player)
{
    auto p = FindPlayer(player);
    return p ? p->core->Pause() : LXERR_ARG;
}

int LxPlayerResume(LXHANDLE player)
{
    auto p = FindPlayer(player);
    return p ? p->core->Resume() : LXERR_ARG;
}

int LxPlayerSeekTime(LXHANDLE player, const CLxTime& time)
{
    auto p = FindPlayer(player);
    if (!p || time.IsEmpty())
        return LXERR_ARG;
    return p->core->SeekWall(time.ToEpochMS());
}

int LxPlayerSeekTime(LXHANDLE player, const CLxTime* time)
{
    return time ? LxPlayerSeekTime(player, *time) : LXERR_ARG;
}

int LxPlayerGetPlaybackTime(LXHANDLE player, CLxTime& time)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    int64_t ms = 0;
    if (!p->core->WallTime(&ms))
        return LXERR_NOSOURCE;
    return time.FromEpochMS(ms) ? LXERR_OK : LXERR_FAIL;
}

int LxPlayerGetPlaybackTime(LXHANDLE player, CLxTime* time)
{
    return time ? LxPlayerGetPlaybackTime(player, *time) : LXERR_ARG;
}

int LxPlayerGetState(LXHANDLE player, unsigned* state)
{
    auto p = FindPlayer(player);
    if (!p || !state)
        return LXERR_ARG;
    *state = p->keeper->State(p->core->State());
    return LXERR_OK;
}

int LxPlayerGetState(LXHANDLE player, int* state)
{
    return LxPlayerGetState(player, reinterpret_cast<unsigned*>(state));
}

int LxPlayerRefresh(LXHANDLE player, LXHANDLE window, int)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    // The window lookup, the host change and the refresh all run on the GUI thread. A null or
    // unknown window keeps the current host.
    RunOnGuiThread([&] {
        QWidget* widget = window ? QWidget::find(reinterpret_cast<WId>(window)) : nullptr;
        if (widget && widget != p->core->Host())
            p->core->SetHost(widget);
        p->core->Refresh();
    });
    return LXERR_OK;
}

int LxPlayerSnapshot(LXHANDLE player, int, const char* url, CLxString* written, int format)
{
    return PlayerSnapshot(player, url, written, format);
}

int LxPlayerSnapshot(LXHANDLE player, int, const char* url, CLxString& written, int format)
{
    return PlayerSnapshot(player, url, &written, format);
}

int LxPlayerSetDisplayScale(LXHANDLE player, int mode, float ratio)
{
    auto p = FindPlayer(player);
    // Modes outside LXSCALE_FILL to LXSCALE_ORIGINAL are refused; the ratio is passed on as given.
    if (!p || mode < LXSCALE_FILL || mode > LXSCALE_ORIGINAL)
        return LXERR_ARG;
    p->core->SetDisplayScale(mode, ratio);
    return LXERR_OK;
}

int LxPlayerGetDisplayScale(LXHANDLE player, int* mode, float* ratio)
{
    auto p = FindPlayer(player);
    if (!p || !mode || !ratio)
        return LXERR_ARG;
    p->core->GetDisplayScale(mode, ratio);
    return LXERR_OK;
}

int LxPlayerStop(LXHANDLE player)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    p->keeper->TakeOver(false);
    p->core->Stop();
    return LXERR_OK;
}

int LxPlayerClose(LXHANDLE player)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    // Waiting for a callback in progress first means none runs once Close has returned. The receivers stay
    // attached: a caller that keeps its player opens and starts it again and still hears the end of play.
    p->keeper->TakeOver(false);
    p->keeper->Follow(false, std::string());
    p->core->ClearEvents();
    p->core->ClearItems();
    // New callbacks are set after the old ones are cleared, so the player reports events again
    // once it is reopened.
    p->core->SetEvents(MakeEvents(p.get(), player));
    return LXERR_OK;
}

int LxPlayerSetFilePlayMode(LXHANDLE player, int mode)
{
    auto p = FindPlayer(player);
    if (!p || mode < LXPLAYMODE_SINGLE || mode > LXPLAYMODE_LIST_LOOP)
        return LXERR_ARG;
    p->core->SetMode(mode);
    return LXERR_OK;
}

int LxPlayerAddFile(LXHANDLE player, CLxFileDescList* files)
{
    auto p = FindPlayer(player);
    if (!p || !files)
        return LXERR_ARG;
    std::vector<PlayItem> items;
    int r = BuildItems(files, &items);
    // An empty list still succeeds and adds nothing. When no descriptor resolves, the first one's
    // error is returned; unreadable entries among good ones are just skipped.
    if (r != LXERR_OK && r != LXERR_NOSOURCE)
        return r;
    p->core->AddItems(std::move(items));
    return LXERR_OK;
}

int LxPlayerDeleteFile(LXHANDLE player, CLxFileDescList* files)
{
    auto p = FindPlayer(player);
    if (!p || !files)
        return LXERR_ARG;
    std::vector<std::string> uris;
    for (CLxFileDesc* d = files->GetHead(); d; d = files->GetNext(d))
        uris.push_back(d->GetURI());
    // Items are matched by URI, so each descriptor removes the items that were opened from the
    // same URI.
    p->core->RemoveItems(uris);
    return LXERR_OK;
}

int LxPlayerShareTold(LXHANDLE player, std::shared_ptr<CLxToldFailures> told)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    p->core->ShareTold(std::move(told));
    return LXERR_OK;
}

int LxPlayerSeekFile(LXHANDLE player, const CLxFileDesc* file)
{
    auto p = FindPlayer(player);
    if (!p || !file)
        return LXERR_ARG;
    return p->core->SeekItem(file->GetURI());
}

int LxPlayerStep(LXHANDLE player)
{
    auto p = FindPlayer(player);
    return p ? p->core->Step() : LXERR_ARG;
}

int LxPlayerSetSpeed(LXHANDLE player, int speed)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    // Same rule as for tasks: 0 becomes 1, and other values must pass ValidSpeed.
    if (speed == 0)
        speed = 1;
    if (!PlayerCore::ValidSpeed(speed))
        return LXERR_ARG;
    p->core->SetSpeed(speed);
    return LXERR_OK;
}

int LxPlayerGetSpeed(LXHANDLE player, int* speed)
{
    auto p = FindPlayer(player);
    if (!p || !speed)
        return LXERR_ARG;
    *speed = p->core->Speed();
    return LXERR_OK;
}

int LxPlayerSetVolume(LXHANDLE player, int volume)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    p->core->SetVolume(volume);
    return LXERR_OK;
}

int LxPlayerSetBackground(LXHANDLE player, const QColor& color)
{
    auto p = FindPlayer(player);
    if (!p)
        return LXERR_ARG;
    RunOnGuiThread([&] { p->core->SetBackground(color); });
    return LXERR_OK;
}

int LxPlayerGetStats(LXHANDLE player, LxPlayerStats* stats)
{
    auto p = FindPlayer(player);
    if (!p || !stats)
        return LXERR_ARG;
    const PlayerCounters& c = p->core->Counters();
    stats->decoded = c.decoded;
    stats->damaged = c.damaged;
    stats->shown = c.shown;
    stats->late = c.late;
    stats->replaced = c.replaced;
    stats->fastSeeks = c.fastSeeks;
    stats->pictures = c.pictures;
    stats->catchUpPictures = c.catchUpPictures;
    stats->catchUpThreads = c.catchUpThreads;
    stats->slotDecodeUs = c.slotDecodeUs;
    stats->painted = p->core->Painted();
    return LXERR_OK;
}
