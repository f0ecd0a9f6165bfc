#pragma once

#include "CLxList.h"
#include "CLxMutex.h"
#include "CLxString.h"
#include "CLxTime.h"
#include "ILxCallback.h"
#include "LxCoreDefs.h"
#include "PlayerViewState.h"

#include <cstdint>
#include <vector>

class CLxFile;
class CLxFileDesc;
class CLxFileDescList;
class CLxPlayFileList;
class CLxObject;

// Speed codes a view can take: 1 normal, n faster, -n slower.
constexpr int kLxSpeedMax = 16;

// The player's gateway to the multi-view panel and the engine; holds the named play lists and what each
// view plays. GUI thread; the per-view entry and URL rows are read under a lock from the panel's threads.
class CPlayControler : public CLxList
{
public:
    static CPlayControler* GetInstance();
    ~CPlayControler() override;

    // The next code up or down the ladder 16..2, 1, -2..-16; false when past the end.
    static bool FasterSpeed(int code, int* next);
    static bool SlowerSpeed(int code, int* next);

    int AddList(const char* name);
    CLxPlayFileList* FindList(const char* name) const;
    int SelectList(const char* name);
    CLxPlayFileList* CurrentList() const { return m_current; }
    int GetListNames(CLxList* out) const;
    int AddFileDesc(const char* name, const CLxFileDesc* desc, CLxFile** out);
    int AddFileDescList(const char* name, CLxFileDescList* descs, CLxList* out);
    int AddFileList(const char* name, CLxPlayFileList* source, CLxList* out);
    int ClearList(const char* name);
    int RemoveFile(const char* name, CLxFile* file);
    int FindFile(const char* name, const char* url, CLxFile** out);

    void CoreInitialize();
    void CoreInvalidate();
    int PanelCreate(LXHANDLE* panel, LXHANDLE window, int views, int a, int b, LxCallbackFn callback, void* context);
    int PanelDelete(LXHANDLE panel);

    int OpenUrl(LXHANDLE panel, int view, CLxFile* file, CLxObject* receiver, LxSignalProc member);
    int OpenFileList(LXHANDLE panel, int view, CLxFile* current, CLxObject* receiver, LxSignalProc member);
    int CloseView(LXHANDLE panel, int view, CLxObject* receiver, LxSignalProc member);
    int AddFile(LXHANDLE panel, int view, CLxList* files);
    int DeleteFile(LXHANDLE panel, int view, CLxList* files);
    int SeekFile(LXHANDLE panel, int view, CLxFile* file);
    int SeekTime(LXHANDLE panel, int view, int kind, const CLxTime& time);
    int GetPlaybackTime(LXHANDLE panel, int view, int kind, CLxTime* time);
    int GetState(LXHANDLE panel, int view, unsigned* state);
    int Pause(LXHANDLE panel, int view);
    int Resume(LXHANDLE panel, int view);
    int Step(LXHANDLE panel, int view);
    int PlayFaster(LXHANDLE panel, int view, int* speed);
    int PlaySlower(LXHANDLE panel, int view, int* speed);
    int PlayNormal(LXHANDLE panel, int view);
    int GetViewSpeed(int view, int* speed) const;
    int GetViewFile(int view, CLxFile** file);
    int SetViewFile(int view, CLxFile* file);
    int GetViewUrl(int view, CLxString* url);
    int SetViewUrl(int view, const char* url);
    // The view's own state for the GUI thread (aspect, clip marks, reconnects); null out of range.
    PlayerViewState* View(int view) { return InRange(view) ? &m_views[size_t(view)] : nullptr; }
    int Snapshot(LXHANDLE panel, int view, const CLxString& target, int format, CLxString* written);
    int SetPlayMode(LXHANDLE panel, uint32_t listPlay, uint32_t mode);
    void SetVolume(LXHANDLE panel, uint16_t volume);
    void SetMute(LXHANDLE panel, uint8_t mute);
    int GetSelectView(LXHANDLE panel);
    int ViewGetPlayer(LXHANDLE panel, int view, LXHANDLE* player);
    int ViewNum(LXHANDLE panel, int count);
    int SetVideolostLogo(LXHANDLE panel, int mode, const char* picture);
    int SetColor(LXHANDLE panel, unsigned back, unsigned border, unsigned sel);
    // The line a view shows over its picture; empty takes it off.
    int SetViewNote(LXHANDLE panel, int view, const QString& text);
    int SetDisplayScale(LXHANDLE panel, int view, int mode, float ratio);
    int SetFullScreen(LXHANDLE panel, uint8_t on);
    int SetSize(LXHANDLE panel, int width, int height);
    int EnableRightClickSelectView(LXHANDLE panel, int view, uint8_t on);

    uint32_t listPlay = 1;
    uint32_t playMode = 0;
    uint16_t volume = 50;
    uint8_t mute = 0;
    uint32_t viewCount = 0;

protected:
    void OnDataFree(void* item) override;

private:
    CPlayControler();
    bool InRange(int view) const { return view >= 0 && unsigned(view) < viewCount; }
    void Listen(LXHANDLE panel, int view);
    // A descriptor list of every recorded entry of files (live streams and unknown entries left out).
    static CLxFileDescList* RecordedDescs(CLxList* files);

    CLxPlayFileList* m_current = nullptr;
    // Guards each view's entry and URL.
    mutable CLxMutex m_lock;
    std::vector<PlayerViewState> m_views;
};
