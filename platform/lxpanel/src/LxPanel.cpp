/*
 * Each panel handle is the address of a PanelObject held in g_panels. Every call looks that object
 * up under the lock and then works with its own shared_ptr, so a concurrent LxPanelDelete cannot
 * free it mid-call. Most view calls simply forward to the view's player, where view i is
 * players[i]. The panel keeps two things of its own: each view's file play mode, restored after a
 * list is opened, and an optional callback attached to every player. Calls that change the picture
 * go through the widget, which may already be gone; they return LXERR_ARG then.
 */
#include "LxPanel.h"

#include "NeltaDebug.h"
#include "PanelWidget.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QThread>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

struct PanelObject {
    // QPointer becomes null if Qt destroys the widget with its host, which is why widget calls
    // test it first.
    QPointer<lxpanel::PanelWidget> widget;
    // One player per view, made in LxPanelCreate and deleted only by LxPanelDelete; the count is
    // the views given at creation.
    std::vector<LXHANDLE> players;
    // Each view's file play mode as last accepted by its player, kept in step with players by
    // index.
    std::vector<int> modes;
    // Owned here and attached to every player while set; replaced only after being detached from
    // all of them.
    std::unique_ptr<ILxCallback> callback;
};

std::mutex g_lock;
std::map<LXHANDLE, std::shared_ptr<PanelObject>> g_panels;

// The lock covers only the lookup; the returned copy keeps the object alive after the lock is
// released.
std::shared_ptr<PanelObject> Find(LXHANDLE handle)
{
    std::lock_guard<std::mutex> lk(g_lock);
    auto it = g_panels.find(handle);
    return it == g_panels.end() ? nullptr : it->second;
}

// The view's player, null for a bad panel or view.
LXHANDLE ViewPlayer(LXHANDLE panel, int view, std::shared_ptr<PanelObject>* out = nullptr)
{
    auto p = Find(panel);
    // Checked against the panel's views, not the count shown, so a hidden view is still valid.
    if (!p || view < 0 || view >= static_cast<int>(p->players.size()))
        return nullptr;
    if (out)
        *out = p;
    return p->players[static_cast<size_t>(view)];
}

QColor FromRgb(unsigned rgb)
{
    // Splits 0xRRGGBB into bytes: 0x336699 gives red 0x33, green 0x66 and blue 0x99. Bits above 24
    // are ignored.
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

void AttachPanelCallback(PanelObject& p, LXHANDLE player)
{
    if (p.callback)
        LxPlayerAttachStream(player, p.callback.get(), &ILxCallback::OnSignal);
}

} // namespace

int LxPanelCreate(LXHANDLE* panel, LXHANDLE window, int views, int, int)
{
    if (!panel)
        return LXERR_ARG;
    *panel = nullptr;
    if (!window || views <= 0 || views > 16)
        return LXERR_ARG;
    // Finds a widget only for a window this process created; any other id gives LXERR_ARG.
    QWidget* host = QWidget::find(reinterpret_cast<WId>(window));
    if (!host) {
        NELTA_LOG(NELTA_DBG_WARNING, "no widget has this window");
        return LXERR_ARG;
    }
    auto obj = std::make_shared<PanelObject>();
    obj->widget = new lxpanel::PanelWidget(host, views);
    for (int i = 0; i < views; ++i) {
        LXHANDLE player = nullptr;
        // Each player draws into its own view's area inside the widget.
        if (LxPlayerCreateOnWidget(&player, obj->widget->View(i)->Area(), nullptr) != LXERR_OK) {
            // A failed player undoes the views made so far and the widget, so a failed create
            // leaves nothing behind.
            for (LXHANDLE made : obj->players)
                LxPlayerDelete(made);
            delete obj->widget.data();
            return LXERR_FAIL;
        }
        // Every view starts in single-file mode, and the stored mode matches.
        LxPlayerSetFilePlayMode(player, LXPLAYMODE_SINGLE);
        obj->players.push_back(player);
        obj->modes.push_back(LXPLAYMODE_SINGLE);
    }
    std::lock_guard<std::mutex> lk(g_lock);
    // Registered only once every view exists, so no other call can see a half-built panel.
    g_panels[obj.get()] = obj;
    *panel = obj.get();
    return LXERR_OK;
}

int LxPanelDelete(LXHANDLE panel)
{
    std::shared_ptr<PanelObject> p;
    {
        std::lock_guard<std::mutex> lk(g_lock);
        auto it = g_panels.find(panel);
        if (it == g_panels.end())
            return LXERR_ARG;
        p = it->second;
        // Removed from the map first, so later calls on this handle return LXERR_ARG even while
        // teardown is running.
        g_panels.erase(it);
    }
    // Players go before the widget, since each one draws into one of its views.
    for (LXHANDLE player : p->players)
        LxPlayerDelete(player);
    if (p->widget) {
        p->widget->SetFullScreen(false);
        delete p->widget.data();
    }
    return LXERR_OK;
}

int LxPanelCallback(LXHANDLE panel, LxCallbackFn fn, void* context)
{
    auto p = Find(panel);
    if (!p)
        return LXERR_ARG;
    // The old callback is detached from every player before it is destroyed, so none keeps a
    // pointer to it.
    for (LXHANDLE player : p->players)
        if (p->callback)
            LxPlayerDetachStream(player, p->callback.get(), &ILxCallback::OnSignal);
    // A null fn leaves the panel with no callback, so the attach loop does nothing.
    p->callback.reset(fn ? new ILxCallback(context, fn) : nullptr);
    for (LXHANDLE player : p->players)
        AttachPanelCallback(*p, player);
    return LXERR_OK;
}

int LxPanelViewOpen(LXHANDLE panel, int view, const char* url)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerOpenUrl(player, url) : LXERR_ARG;
}

int LxPanelViewOpenFile(LXHANDLE panel, int view, CLxFileDescList* files)
{
    std::shared_ptr<PanelObject> p;
    LXHANDLE player = ViewPlayer(panel, view, &p);
    if (!player)
        return LXERR_ARG;
    int r = LxPlayerOpenFile(player, files);
    // The view's stored mode is put back after the open, whatever the open did to it; the open's
    // result is returned, not this call's.
    LxPlayerSetFilePlayMode(player, p->modes[static_cast<size_t>(view)]);
    return r;
}

int LxPanelViewStart(LXHANDLE panel, int view)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerStart(player) : LXERR_ARG;
}

int LxPanelViewStop(LXHANDLE panel, int view)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerStop(player) : LXERR_ARG;
}

int LxPanelViewClose(LXHANDLE panel, int view)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerClose(player) : LXERR_ARG;
}

int LxPanelViewGetPlayer(LXHANDLE panel, int view, LXHANDLE* player)
{
    LXHANDLE p = ViewPlayer(panel, view);
    if (!p || !player)
        return LXERR_ARG;
    *player = p;
    return LXERR_OK;
}

int LxPanelViewNum(LXHANDLE panel, int count)
{
    auto p = Find(panel);
    if (!p || !p->widget || count <= 0)
        return LXERR_ARG;
    // Only zero and below are refused here; the widget decides which layout a count maps to.
    p->widget->SetShown(count);
    return LXERR_OK;
}

int LxPanelAttachStream(LXHANDLE panel, int view, CLxObject* receiver, LxSignalProc member)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerAttachStream(player, receiver, member) : LXERR_ARG;
}

int LxPanelDetachStream(LXHANDLE panel, int view, CLxObject* receiver, LxSignalProc member)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerDetachStream(player, receiver, member) : LXERR_ARG;
}

int LxPanelSetFilePlayMode(LXHANDLE panel, int view, int mode)
{
    std::shared_ptr<PanelObject> p;
    LXHANDLE player = ViewPlayer(panel, view, &p);
    if (!player)
        return LXERR_ARG;
    int r = LxPlayerSetFilePlayMode(player, mode);
    // The mode is stored only if the player accepts it, so a refused mode is not restored by a
    // later open.
    if (r == LXERR_OK)
        p->modes[static_cast<size_t>(view)] = mode;
    return r;
}

int LxPanelAddFile(LXHANDLE panel, int view, CLxFileDescList* files)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerAddFile(player, files) : LXERR_ARG;
}

int LxPanelDeleteFile(LXHANDLE panel, int view, CLxFileDescList* files)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerDeleteFile(player, files) : LXERR_ARG;
}

int LxPanelSeekFile(LXHANDLE panel, int view, const CLxFileDesc* file)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerSeekFile(player, file) : LXERR_ARG;
}

int LxPanelSeekTime(LXHANDLE panel, int view, const CLxTime& time, int)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerSeekTime(player, time) : LXERR_ARG;
}

int LxPanelGetPlaybackTime(LXHANDLE panel, int view, CLxTime& time, int)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerGetPlaybackTime(player, time) : LXERR_ARG;
}

int LxPanelGetPlaybackTime(LXHANDLE panel, int view, CLxTime* time, int kind)
{
    return time ? LxPanelGetPlaybackTime(panel, view, *time, kind) : LXERR_ARG;
}

int LxPanelGetState(LXHANDLE panel, int view, unsigned* state)
{
    LXHANDLE player = ViewPlayer(panel, view);
    if (!player || !state)
        return LXERR_ARG;
    unsigned st = 0;
    int r = LxPlayerGetState(player, &st);
    if (r != LXERR_OK)
        return r;
    // A view that is not playing has no source open as far as the window is concerned; a stream waiting to be
    // reopened is still open.
    *state =
        (st & LXSTATE_IDLE) ? 0 : (st & (LXSTATE_OPEN | LXSTATE_END | LXSTATE_PAUSED | LXSTATE_ERROR | LXSTATE_RETRY));
    return LXERR_OK;
}

int LxPanelGetState(LXHANDLE panel, int view, int* state)
{
    // Same bits through an int; the reinterpret relies on int and unsigned having the same size.
    return LxPanelGetState(panel, view, reinterpret_cast<unsigned*>(state));
}

int LxPanelGetState(LXHANDLE panel, int view, uint16_t* state)
{
    unsigned st = 0;
    // Narrowed after the read; the state bits above 16 are lost.
    int r = state ? LxPanelGetState(panel, view, &st) : LXERR_ARG;
    if (r == LXERR_OK)
        *state = static_cast<uint16_t>(st);
    return r;
}

int LxPanelPause(LXHANDLE panel, int view)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerPause(player) : LXERR_ARG;
}

int LxPanelResume(LXHANDLE panel, int view)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerResume(player) : LXERR_ARG;
}

int LxPanelStep(LXHANDLE panel, int view)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerStep(player) : LXERR_ARG;
}

int LxPanelSetSpeed(LXHANDLE panel, int view, int speed)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerSetSpeed(player, speed) : LXERR_ARG;
}

int LxPanelSnapshot(LXHANDLE panel, int view, int index, const char* url, CLxString* written, int format)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerSnapshot(player, index, url, written, format) : LXERR_ARG;
}

int LxPanelSnapshot(LXHANDLE panel, int view, int index, const char* url, CLxString& written, int format)
{
    return LxPanelSnapshot(panel, view, index, url, &written, format);
}

int LxPanelListen(LXHANDLE panel, int view, int on)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerListen(player, on) : LXERR_ARG;
}

int LxPanelSetVolume(LXHANDLE panel, int view, int volume)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerSetVolume(player, volume) : LXERR_ARG;
}

int LxPanelGetSelectView(LXHANDLE panel)
{
    auto p = Find(panel);
    if (!p || !p->widget)
        return LXERR_ARG;
    return p->widget->Selected();
}

int LxPanelEnableRightClickSelectView(LXHANDLE panel, int view, int on)
{
    auto p = Find(panel);
    // -1 is let through because it stands for every view.
    if (!p || !p->widget || view < -1 || view >= p->widget->ViewCount())
        return LXERR_ARG;
    p->widget->EnableRightSelect(view, on != 0);
    return LXERR_OK;
}

int LxPanelViewSetNote(LXHANDLE panel, int view, const char* text)
{
    auto p = Find(panel);
    if (!p || !p->widget || view < 0 || view >= p->widget->ViewCount())
        return LXERR_ARG;
    // A null text becomes an empty string, which removes the note.
    p->widget->View(view)->SetNote(QString::fromUtf8(text ? text : ""));
    return LXERR_OK;
}

int LxPanelSetColor(LXHANDLE panel, unsigned back, unsigned border, unsigned selection)
{
    auto p = Find(panel);
    if (!p || !p->widget)
        return LXERR_ARG;
    p->widget->SetColors(FromRgb(back), FromRgb(border), FromRgb(selection));
    // The players get the background colour too, so a view shows the same colour wherever no
    // picture is drawn.
    for (LXHANDLE player : p->players)
        LxPlayerSetBackground(player, FromRgb(back));
    return LXERR_OK;
}

int LxPanelSetVideolostLogo(LXHANDLE panel, int, const char* picture)
{
    auto p = Find(panel);
    if (!p || !p->widget)
        return LXERR_ARG;
    QPixmap logo;
    // A null or empty path sets an empty pixmap, which means no logo. A file that fails to load
    // also clears the logo, then returns LXERR_OPEN.
    if (picture && *picture && !logo.load(QString::fromUtf8(picture))) {
        p->widget->SetLogo(QPixmap());
        return LXERR_OPEN;
    }
    p->widget->SetLogo(logo);
    return LXERR_OK;
}

int LxPanelSetDisplayScale(LXHANDLE panel, int view, int mode, float ratio)
{
    LXHANDLE player = ViewPlayer(panel, view);
    return player ? LxPlayerSetDisplayScale(player, mode, ratio) : LXERR_ARG;
}

int LxPanelSetFullScreen(LXHANDLE panel, int on)
{
    auto p = Find(panel);
    if (!p || !p->widget)
        return LXERR_ARG;
    p->widget->SetFullScreen(on != 0);
    return LXERR_OK;
}

int LxPanelSetSize(LXHANDLE panel, int width, int height)
{
    auto p = Find(panel);
    if (!p || !p->widget)
        return LXERR_ARG;
    p->widget->SetPanelSize(width, height);
    return LXERR_OK;
}
