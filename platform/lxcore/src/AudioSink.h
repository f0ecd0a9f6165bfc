#pragma once

#include <QAudioFormat>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QAudioOutput;

namespace lxcore
{

class AudioRing;

// Sound output of one player. Lives on the GUI thread; the player thread pushes PCM into its ring buffer.
// Without an audio device Create gives none and playback goes on silently.
class AudioSink : public QObject
{
public:
    static std::shared_ptr<AudioSink> Create();
    ~AudioSink() override;

    const QAudioFormat& Format() const { return m_format; }
    // Player thread: queues PCM of Format(); what does not fit into half a second of buffer is dropped.
    void Push(const char* data, int bytes);
    void Flush();
    // Any thread: 0..100.
    void SetVolume(int volume);

private:
    AudioSink() = default;

    QAudioFormat m_format;
    QAudioOutput* m_output = nullptr;
    AudioRing* m_ring = nullptr;
};

// Runs fn on the GUI thread and waits for it.
void RunOnGuiThread(const std::function<void()>& fn);

} // namespace lxcore
