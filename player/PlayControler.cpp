/*
 * Keeps the player's named play lists as the items of its own list base, with one of them current,
 * and passes each view command on to the panel and engine functions. Per-view rows in m_views
 * (speed, listening, entry, URL, reconnect marks) are sized by PanelCreate, indexed by view number
 * and checked against viewCount. Entry and URL are read and written under m_lock; ClearList and
 * RemoveFile clear the rows that point at entries they delete. Both open calls run stop, close,
 * attach, share the list's record, open, then start and listen, in that order.
 */
#include "PlayControler.h"

#include "CLxFileDesc.h"
#include "LxCoreDefs.h"
#include "CLxFileDescList.h"
#include "CLxGuard.h"
#include "CLxPlayFileList.h"
#include "LxCore.h"
#include "LxPanel.h"
#include "LxPlayerView.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr const char* kEngineConfig = "FESKConfig.xml";

// Returns a new caller-owned descriptor filled by the entry's ToFileDesc; the caller either keeps
// it by release or lets it go after a single call.
std::unique_ptr<CLxFileDesc> DescOf(const CLxFile* file)
{
    auto desc = std::make_unique<CLxFileDesc>();
    CLxFileDesc* d = desc.get();
    file->ToFileDesc(&d);
    return desc;
}
} // namespace

// Created on the first call with the thread-safe initialisation of a function-local static; the
// shown code never deletes it.
CPlayControler* CPlayControler::GetInstance()
{
    static CPlayControler* instance = new CPlayControler();
    return instance;
}

CPlayControler::CPlayControler() : CLxList(10) {}

CPlayControler::~CPlayControler()
{
    RemoveAll();
}

// Every item is a CLxPlayFileList made by AddList, so it is freed as that type.
void CPlayControler::OnDataFree(void* item)
{
    delete static_cast<CLxPlayFileList*>(item);
}

bool CPlayControler::FasterSpeed(int code, int* next)
{
    // Up one step: -2 goes to 1, other codes at or below zero halve (-16 to -8, -4 to -2),
    // positive codes double (1 to 2, 8 to 16); 16 would give 32, past kLxSpeedMax, so false and
    // next is left as it was.
    int n = code == -2 ? 1 : code <= 0 ? code / 2 : code * 2;
    if (n > kLxSpeedMax)
        return false;
    *next = n;
    return true;
}

bool CPlayControler::SlowerSpeed(int code, int* next)
{
    // Down one step: 1 goes to -2, codes from 2 up halve (16 to 8, 2 to 1), the others double (-2
    // to -4); -16 would give -32, below -kLxSpeedMax, so false.
    int n = code == 1 ? -2 : code >= 2 ? code / 2 : code * 2;
    if (n < -kLxSpeedMax)
        return false;
    *next = n;
    return true;
}

int CPlayControler::AddList(const char* name)
{
    // Names are unique: a second list of the same name is refused before anything is made.
    if (FindList(name))
        return LXERR_EXISTS;
    auto* list = new CLxPlayFileList(name, false);
    // The base owns the list only once AddTail succeeds; on failure it is deleted here.
    if (AddTail(list) != 0) {
        delete list;
        return LXERR_FAIL;
    }
    return 0;
}

CLxPlayFileList* CPlayControler::FindList(const char* name) const
{
    if (!name)
        return nullptr;
    // Linear search by name; the first match is returned, and a null name finds nothing.
    for (LXPOSITION pos = GetHeadPosition(); pos;) {
        auto* list = static_cast<CLxPlayFileList*>(GetNext(pos));
        if (CLxString::IsEqual(list->GetName(), name))
            return list;
    }
    return nullptr;
}

int CPlayControler::SelectList(const char* name)
{
    CLxPlayFileList* list = FindList(name);
    if (!list)
        return LXERR_NOLIST;
    // An unknown name leaves the current list as it was.
    m_current = list;
    return 0;
}

int CPlayControler::GetListNames(CLxList* out) const
{
    if (!out)
        return LXERR_ARG;
    // Names are appended as copies to whatever out already holds; out is not cleared.
    for (LXPOSITION pos = GetHeadPosition(); pos;)
        out->AddTailCopy(static_cast<CLxPlayFileList*>(GetNext(pos))->GetName());
    return 0;
}

int CPlayControler::AddFileDesc(const char* name, const CLxFileDesc* desc, CLxFile** out)
{
    CLxPlayFileList* list = FindList(name);
    if (!list)
        return LXERR_NOLIST;
    if (!desc)
        return LXERR_ARG;
    // A URL already in the list is refused, so this call never adds the same URL twice to one
    // list.
    if (list->FindByUrl(desc->GetURI()))
        return LXERR_EXISTS;
    return list->AddFileDesc(desc, out);
}

int CPlayControler::AddFileDescList(const char* name, CLxFileDescList* descs, CLxList* out)
{
    if (!descs)
        return LXERR_ARG;
    CLxPlayFileList* list = FindList(name);
    if (!list)
        return LXERR_NOLIST;
    return list->AddFileDescList(descs, out);
}

int CPlayControler::AddFileList(const char* name, CLxPlayFileList* source, CLxList* out)
{
    if (!source)
        return LXERR_ARG;
    CLxPlayFileList* list = FindList(name);
    if (!list)
        return LXERR_NOLIST;
    return list->AddFileList(source, out);
}

int CPlayControler::ClearList(const char* name)
{
    CLxPlayFileList* list = FindList(name);
    if (!list)
        return LXERR_NOLIST;
    {
        // No view row may keep pointing at an entry that is about to be deleted.
        CLxGuard guard(m_lock);
        for (PlayerViewState& v : m_views)
            if (v.entry && v.entry->GetOwner() == list)
                v.entry = nullptr;
    }
    // m_current keeps pointing at the list; only its entries are removed.
    list->RemoveAll();
    return 0;
}

int CPlayControler::RemoveFile(const char* name, CLxFile* file)
{
    CLxPlayFileList* list = FindList(name);
    if (!list)
        return LXERR_NOLIST;
    const int r = list->Remove(file);
    // Rows are cleared only when the entry was really removed, and they are matched by pointer.
    if (r == 0 && file) {
        CLxGuard guard(m_lock);
        for (PlayerViewState& v : m_views)
            if (v.entry == file)
                v.entry = nullptr;
    }
    return r;
}

int CPlayControler::FindFile(const char* name, const char* url, CLxFile** out)
{
    CLxPlayFileList* list = FindList(name);
    CLxFile* file = list ? list->FindByUrl(url) : nullptr;
    // An unknown list and an unknown URL both give LXERR_NOLIST; out is written only on success.
    if (!file)
        return LXERR_NOLIST;
    if (out)
        *out = file;
    return 0;
}

void CPlayControler::CoreInitialize()
{
    LxCoreInitialize(kEngineConfig);
}

void CPlayControler::CoreInvalidate()
{
    LxCoreInvalidate();
}

int CPlayControler::PanelCreate(LXHANDLE* panel, LXHANDLE window, int views, int a, int b, LxCallbackFn callback,
                                void* context)
{
    // Clamped to 0..kPlayerViews: a count of zero or less gives no rows, a larger one gives
    // kPlayerViews rows, while the panel still gets the count as passed.
    viewCount = views > 0 ? uint32_t(std::min(views, kPlayerViews)) : 0;
    {
        CLxGuard guard(m_lock);
        // Every row starts from its default state, dropping whatever a previous panel left.
        m_views.assign(viewCount, PlayerViewState());
    }
    const int r = LxPanelCreate(panel, window, views, a, b);
    // The callback is set even when the create failed, with a null handle when panel is null; the
    // create's result is what is returned.
    LxPanelCallback(panel ? *panel : nullptr, callback, context);
    return r;
}

int CPlayControler::PanelDelete(LXHANDLE panel)
{
    return LxPanelDelete(panel);
}

void CPlayControler::Listen(LXHANDLE panel, int view)
{
    // Row and volume change only when the panel accepted the listen; while muted the view listens
    // at volume 0.
    if (LxPanelListen(panel, view, 1) == 0) {
        if (InRange(view))
            m_views[size_t(view)].listening = true;
        LxPanelSetVolume(panel, view, mute ? 0 : volume);
    }
}

namespace
{

// A view's player reads the record of the list it plays: what the list told already it passes over quietly, and
// what the list forgets (a deleted row) it meets anew.
void ShareListTold(LXHANDLE panel, int view, const CLxPlayFileList* list)
{
    // Shared only when there is a list and the view's player is found.
    LXHANDLE player = nullptr;
    if (list && LxPanelViewGetPlayer(panel, view, &player) == 0 && player)
        LxPlayerShareTold(player, list->Told());
}

} // namespace

int CPlayControler::OpenUrl(LXHANDLE panel, int view, CLxFile* file, CLxObject* receiver, LxSignalProc member)
{
    if (!panel || !file)
        return LXERR_ARG;
    // A new stream always starts at normal speed.
    if (InRange(view))
        m_views[size_t(view)].speed = 1;
    // Whatever the view played is stopped and closed before the new stream is attached.
    LxPanelViewStop(panel, view);
    LxPanelViewClose(panel, view);
    LxPanelAttachStream(panel, view, receiver, member);
    ShareListTold(panel, view, m_current);
    const int opened = LxPanelViewOpen(panel, view, file->url.GetBuffer());
    // On a failed open the rows are not touched and the view is not started.
    if (opened != 0)
        return opened;
    // Named before the start: the stream's first answer (a refusal on loopback) may come before the start returns.
    SetViewFile(view, file);
    SetViewUrl(view, file->url.GetBuffer());
    const int r = LxPanelViewStart(panel, view);
    // Listen runs even when the start failed.
    Listen(panel, view);
    if (r != 0) {
        // A failed start takes back the file and URL named just above.
        SetViewFile(view, nullptr);
        SetViewUrl(view, "");
    }
    return r;
}

int CPlayControler::OpenFileList(LXHANDLE panel, int view, CLxFile* current, CLxObject* receiver, LxSignalProc member)
{
    if (!panel || !current)
        return LXERR_ARG;
    if (!m_current)
        return LXERR_FAIL;
    // The view plays from the chosen entry on; in list loop the entries before it follow the last one.
    std::vector<CLxFile*> order;
    // Entries of kind 0 and live streams are left out; only recorded files go into the list.
    for (CLxFile* f = m_current->First(); f; f = m_current->Next(f))
        if (f->kind != 0 && f->kind != kLxFileLive)
            order.push_back(f);
    // The chosen entry must be one of those, so a live or unknown entry gives LXERR_NOLIST.
    const auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end())
        return LXERR_NOLIST;
    // With entries A B C D and C chosen: list loop gives C D A B, any other mode gives C D.
    if (playMode == uint32_t(LXPLAYMODE_LIST_LOOP))
        std::rotate(order.begin(), at, order.end());
    else
        order.erase(order.begin(), at);
    std::unique_ptr<CLxFileDescList> descs(new CLxFileDescList());
    // Each descriptor is handed to descs by release; descs itself goes when this method returns.
    for (CLxFile* f : order)
        descs->Add(DescOf(f).release());
    LxPanelViewStop(panel, view);
    LxPanelViewClose(panel, view);
    // Attached first: entries that cannot be opened are told while the list is opened.
    LxPanelAttachStream(panel, view, receiver, member);
    ShareListTold(panel, view, m_current);
    const int r = LxPanelViewOpenFile(panel, view, descs.get());
    // A failed open returns before the play mode is set or the view started; unlike OpenUrl, this
    // path names no view file or URL.
    if (r != 0)
        return r;
    LxPanelSetFilePlayMode(panel, view, int(playMode));
    const int started = LxPanelViewStart(panel, view);
    Listen(panel, view);
    return started;
}

int CPlayControler::CloseView(LXHANDLE panel, int view, CLxObject* receiver, LxSignalProc member)
{
    // The row's speed is reset before the view is taken down.
    if (InRange(view))
        m_views[size_t(view)].speed = 1;
    LxPanelSetSpeed(panel, view, 0);
    LxPanelDetachStream(panel, view, receiver, member);
    // Listening is turned off only when this controller had turned it on.
    if (InRange(view) && m_views[size_t(view)].listening) {
        m_views[size_t(view)].listening = false;
        LxPanelListen(panel, view, 0);
    }
    LxPanelViewStop(panel, view);
    LxPanelViewClose(panel, view);
    // Entry, URL and reconnect marks are reset under the lock, since panel threads read entry and
    // URL; the method returns 0 whatever the panel calls returned.
    if (InRange(view)) {
        CLxGuard guard(m_lock);
        m_views[size_t(view)].entry = nullptr;
        m_views[size_t(view)].url.Empty();
        m_views[size_t(view)].retry = 0;
        m_views[size_t(view)].restoredAtMs = 0;
    }
    return 0;
}

CLxFileDescList* CPlayControler::RecordedDescs(CLxList* files)
{
    auto* descs = new CLxFileDescList();
    for (LXPOSITION pos = files->GetHeadPosition(); pos;) {
        auto* f = static_cast<CLxFile*>(files->GetNext(pos));
        // Null entries, kind 0 and live streams are skipped; the caller owns the returned list.
        if (f && f->kind != 0 && f->kind != kLxFileLive) {
            // Only URL, length and start and end times are copied into each descriptor.
            auto* d = new CLxFileDesc(f->url.GetBuffer());
            d->SetLength(f->length);
            d->SetTimeS(f->timeS);
            d->SetTimeE(f->timeE);
            descs->Add(d);
        }
    }
    return descs;
}

int CPlayControler::AddFile(LXHANDLE panel, int view, CLxList* files)
{
    if (!panel)
        return LXERR_FAIL;
    // An empty or null list is success, and the panel is not called.
    if (!files || files->IsEmpty())
        return 0;
    std::unique_ptr<CLxFileDescList> descs(RecordedDescs(files));
    return LxPanelAddFile(panel, view, descs.get());
}

int CPlayControler::DeleteFile(LXHANDLE panel, int view, CLxList* files)
{
    if (!panel)
        return LXERR_FAIL;
    if (!files || files->IsEmpty())
        return 0;
    std::unique_ptr<CLxFileDescList> descs(RecordedDescs(files));
    return LxPanelDeleteFile(panel, view, descs.get());
}

int CPlayControler::SeekFile(LXHANDLE panel, int view, CLxFile* file)
{
    if (!panel || !file)
        return LXERR_FAIL;
    // The temporary descriptor lives until the end of the full expression, so it outlives the
    // panel call.
    return LxPanelSeekFile(panel, view, DescOf(file).get());
}

int CPlayControler::SeekTime(LXHANDLE panel, int view, int kind, const CLxTime& time)
{
    // The panel takes time before kind, the reverse of this method's order.
    return LxPanelSeekTime(panel, view, time, kind);
}

int CPlayControler::GetPlaybackTime(LXHANDLE panel, int view, int kind, CLxTime* time)
{
    return LxPanelGetPlaybackTime(panel, view, time, kind);
}

int CPlayControler::GetState(LXHANDLE panel, int view, unsigned* state)
{
    return LxPanelGetState(panel, view, state);
}

int CPlayControler::Pause(LXHANDLE panel, int view)
{
    return LxPanelPause(panel, view);
}

int CPlayControler::Resume(LXHANDLE panel, int view)
{
    return LxPanelResume(panel, view);
}

int CPlayControler::Step(LXHANDLE panel, int view)
{
    return LxPanelStep(panel, view);
}

int CPlayControler::PlayFaster(LXHANDLE panel, int view, int* speed)
{
    if (!InRange(view))
        return LXERR_ARG;
    int next = 0;
    // At the end of the ladder the row and the panel stay unchanged and LXERR_FAIL is returned: a
    // view at 16 cannot go faster.
    if (!FasterSpeed(m_views[size_t(view)].speed, &next))
        return LXERR_FAIL;
    m_views[size_t(view)].speed = next;
    if (speed)
        *speed = next;
    LxPanelSetSpeed(panel, view, next);
    return 0;
}

int CPlayControler::PlaySlower(LXHANDLE panel, int view, int* speed)
{
    if (!InRange(view))
        return LXERR_ARG;
    int next = 0;
    // Likewise a view at -16 cannot go slower.
    if (!SlowerSpeed(m_views[size_t(view)].speed, &next))
        return LXERR_FAIL;
    m_views[size_t(view)].speed = next;
    if (speed)
        *speed = next;
    LxPanelSetSpeed(panel, view, next);
    return 0;
}

int CPlayControler::PlayNormal(LXHANDLE panel, int view)
{
    if (InRange(view))
        m_views[size_t(view)].speed = 1;
    // The panel is set to normal even for a view outside the rows.
    return LxPanelSetSpeed(panel, view, 1);
}

int CPlayControler::GetViewSpeed(int view, int* speed) const
{
    // Speed is read without the lock; only entry and URL are guarded.
    if (!InRange(view))
        return LXERR_ARG;
    if (speed)
        *speed = m_views[size_t(view)].speed;
    return 0;
}

int CPlayControler::GetViewFile(int view, CLxFile** file)
{
    // The lock is taken before the range check, so a read never overlaps a write of the same row.
    CLxGuard guard(m_lock);
    if (!InRange(view))
        return LXERR_ARG;
    if (file)
        *file = m_views[size_t(view)].entry;
    return 0;
}

int CPlayControler::SetViewFile(int view, CLxFile* file)
{
    CLxGuard guard(m_lock);
    if (!InRange(view))
        return LXERR_ARG;
    m_views[size_t(view)].entry = file;
    return 0;
}

int CPlayControler::GetViewUrl(int view, CLxString* url)
{
    CLxGuard guard(m_lock);
    if (!InRange(view))
        return LXERR_ARG;
    if (url)
        url->Copy(m_views[size_t(view)].url);
    return 0;
}

int CPlayControler::SetViewUrl(int view, const char* url)
{
    CLxGuard guard(m_lock);
    if (!InRange(view))
        return LXERR_ARG;
    m_views[size_t(view)].url.Copy(url);
    return 0;
}

int CPlayControler::Snapshot(LXHANDLE panel, int view, const CLxString& target, int format, CLxString* written)
{
    return LxPanelSnapshot(panel, view, 0, target.GetBuffer(), written, format);
}

int CPlayControler::SetPlayMode(LXHANDLE panel, uint32_t list, uint32_t mode)
{
    listPlay = list;
    // listPlay is only stored; mode goes to every view from 0 to viewCount - 1.
    playMode = mode;
    for (uint32_t v = 0; v < viewCount; ++v)
        LxPanelSetFilePlayMode(panel, int(v), int(mode));
    return 0;
}

void CPlayControler::SetVolume(LXHANDLE panel, uint16_t value)
{
    volume = value;
    // Setting a volume always unmutes; it reaches the panel only for the selected view, and only
    // while that view is listening.
    mute = 0;
    const int v = LxPanelGetSelectView(panel);
    if (InRange(v) && m_views[size_t(v)].listening)
        LxPanelSetVolume(panel, v, volume);
}

void CPlayControler::SetMute(LXHANDLE panel, uint8_t value)
{
    mute = value;
    const int v = LxPanelGetSelectView(panel);
    // Muting keeps the stored volume, so unmuting restores it.
    if (InRange(v) && m_views[size_t(v)].listening)
        LxPanelSetVolume(panel, v, mute ? 0 : volume);
}

int CPlayControler::GetSelectView(LXHANDLE panel)
{
    return LxPanelGetSelectView(panel);
}

int CPlayControler::ViewGetPlayer(LXHANDLE panel, int view, LXHANDLE* player)
{
    return LxPanelViewGetPlayer(panel, view, player);
}

int CPlayControler::ViewNum(LXHANDLE panel, int count)
{
    return LxPanelViewNum(panel, count);
}

int CPlayControler::SetVideolostLogo(LXHANDLE panel, int mode, const char* picture)
{
    return LxPanelSetVideolostLogo(panel, mode, picture);
}

int CPlayControler::SetViewNote(LXHANDLE panel, int view, const QString& text)
{
    // The UTF-8 bytes live until the panel call returns.
    return LxPanelViewSetNote(panel, view, text.toUtf8().constData());
}

int CPlayControler::SetColor(LXHANDLE panel, unsigned back, unsigned border, unsigned sel)
{
    return LxPanelSetColor(panel, back, border, sel);
}

int CPlayControler::SetDisplayScale(LXHANDLE panel, int view, int mode, float ratio)
{
    return LxPanelSetDisplayScale(panel, view, mode, ratio);
}

int CPlayControler::SetFullScreen(LXHANDLE panel, uint8_t on)
{
    return LxPanelSetFullScreen(panel, on);
}

int CPlayControler::SetSize(LXHANDLE panel, int width, int height)
{
    return LxPanelSetSize(panel, width, height);
}

int CPlayControler::EnableRightClickSelectView(LXHANDLE panel, int view, uint8_t on)
{
    return LxPanelEnableRightClickSelectView(panel, view, on);
}
