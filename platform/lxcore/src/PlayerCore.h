#pragma once

#include "LxStreamReason.h"
#include "SteadyClock.h"

#include <QColor>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLxToldFailures;
class QWidget;

namespace lxcore
{

class MediaInput;
class VideoSurface;
struct PlayerShared;

// One entry of a player's list.
struct PlayItem {
    std::string uri;    // as the caller named it
    std::string source; // what FFmpeg opens
    bool network = false;
    int64_t wallStartMs = 0; // wall-clock start, 0 until known
    int64_t wallEndMs = 0;
    std::shared_ptr<void> tag; // the caller's copy of its descriptor
};

// Called on the player's thread.
struct PlayerEvents {
    std::function<void(int index, const PlayItem& item)> fileStarted;
    // Play ended; of a stream, why (the open that failed, or what ended it).
    std::function<void(LxStreamReason why)> ended;
    // A stream's open: 0, or the code and why it failed.
    std::function<void(const std::string& url, int error, LxStreamReason why)> login;
    // An item that cannot be opened, with the code, the cause (LXFAIL_*) and FFmpeg's reason; the list goes on with
    // the next. Told once per list (SetItems): a later pass over the same file, unchanged, skips it quietly, until
    // it is removed (RemoveItems). With a shared record (ShareTold) the caller notes what it tells.
    std::function<void(int index, const PlayItem& item, int error, int cause, const std::string& reason)> failed;
};

struct PlayerCounters {
    std::atomic<uint64_t> decoded{0};
    std::atomic<uint64_t> damaged{0};
    std::atomic<uint64_t> shown{0};
    std::atomic<uint64_t> late{0};
    std::atomic<uint64_t> replaced{0};
    std::atomic<uint64_t> fastSeeks{0};
    // The most pictures the view's own decoder held at once while playing, and the most a seek's catch-up held.
    std::atomic<uint64_t> pictures{0};
    std::atomic<uint64_t> catchUpPictures{0};
    // The most frame threads a seek's catch-up decoded on.
    std::atomic<uint64_t> catchUpThreads{0};
    // The slot a resumed view last waited for, and when it then began to decode, in microseconds of the steady
    // clock (SteadyUs); -1 until it waited for one.
    std::atomic<int64_t> slotUs{-1};
    std::atomic<int64_t> slotDecodeUs{-1};
};

// Decodes a list of sources on its own thread, paced by the clock and the speed, and hands pictures to a
// VideoSurface in the host widget. Construct, delete and re-host on the GUI thread; the rest is thread-safe.
class PlayerCore
{
public:
    explicit PlayerCore(QWidget* host);
    ~PlayerCore();
    PlayerCore(const PlayerCore&) = delete;
    PlayerCore& operator=(const PlayerCore&) = delete;

    void SetEvents(PlayerEvents events);
    // Stops any play; nothing is called back after it returns.
    void ClearEvents();

    // firstOpened: the first item already opened (by the caller's check), so it is not opened twice.
    void SetItems(std::vector<PlayItem> items, std::unique_ptr<MediaInput> firstOpened = nullptr);
    void AddItems(std::vector<PlayItem> items);
    // The record of the list this player plays, kept by the caller, in place of the player's own (null: its own
    // again).
    void ShareTold(std::shared_ptr<CLxToldFailures> told);
    void RemoveItems(const std::vector<std::string>& uris);
    bool HasItems() const;
    void ClearItems();

    int Start();
    void Stop();
    int Pause();
    int Resume();
    int Step();
    int SeekWall(int64_t wallMs);
    int SeekItem(const std::string& uri);
    uint32_t State() const;
    bool WallTime(int64_t* wallMs) const;
    void SetSpeed(int code);
    int Speed() const;
    void SetMode(int mode);
    void SetListen(bool on);
    void SetVolume(int volume);
    void SetDisplayScale(int mode, float ratio);
    void GetDisplayScale(int* mode, float* ratio) const;
    // Writes the picture shown last (a playing view's next one), bmp or jpg, to path, or to the next free name
    // when path is taken; *written is the one used.
    int Snapshot(const std::string& path, bool bmp, std::string* written);

    void SetHost(QWidget* host);
    QWidget* Host() const;
    void Refresh();
    void SetBackground(const QColor& color);
    void SetDrawnHook(std::function<void()> hook);
    const PlayerCounters& Counters() const;
    uint64_t Painted() const;

    static bool ValidSpeed(int code);

private:
    std::shared_ptr<PlayerShared> m_shared;
    QPointer<VideoSurface> m_surface;
};

} // namespace lxcore
