/*
 * Sends one player's PCM to the default Qt audio output. The player thread pushes bytes into a
 * locked ring with a size cap, and the QAudioOutput pulls from it. Create builds the ring and the
 * output on the GUI thread. It yields null when there is no device, the device rejects 48 kHz
 * stereo 16-bit, or the output reports an error.
 */
#include "AudioSink.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QIODevice>
#include <QPointer>
#include <QThread>

#include <cstring>
#include <mutex>

namespace lxcore
{

class AudioRing : public QIODevice
{
public:
    explicit AudioRing(qint64 capacity) : m_capacity(capacity) {}

    void Push(const char* data, qint64 bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The cap is the capacity given at construction; once it is reached, new PCM is dropped
        // and queued PCM is kept.
        qint64 room = m_capacity - m_data.size();
        if (room <= 0)
            return;
        m_data.append(data, static_cast<int>(qMin(room, bytes)));
    }
    void Flush()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data.clear();
    }
    bool isSequential() const override { return true; }
    // Reports 4096 bytes beyond the base count, so the output always finds data to pull; readData
    // fills any shortfall with silence.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* out, qint64 maxlen) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        qint64 n = qMin<qint64>(maxlen, m_data.size());
        memcpy(out, m_data.constData(), static_cast<size_t>(n));
        m_data.remove(0, static_cast<int>(n));
        // Silence while the player has nothing queued keeps the device from stopping.
        memset(out + n, 0, static_cast<size_t>(maxlen - n));
        return maxlen;
    }
    // The ring is opened read-only, so writes through the QIODevice interface are refused.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::mutex m_mutex;
    QByteArray m_data;
    qint64 m_capacity;
};

void RunOnGuiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application, or when already on the GUI thread, fn runs inline, since a blocking
    // queued call there would wait on itself.
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

std::shared_ptr<AudioSink> AudioSink::Create()
{
    std::shared_ptr<AudioSink> sink;
    RunOnGuiThread([&sink] {
        QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        if (device.isNull())
            return;
        QAudioFormat format;
        format.setSampleRate(48000);
        format.setChannelCount(2);
        format.setSampleSize(16);
        format.setCodec("audio/pcm");
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setSampleType(QAudioFormat::SignedInt);
        if (!device.isFormatSupported(format))
            return;
        // The deleter destroys the sink on its own thread, directly or by deleteLater, because its
        // QAudioOutput child lives there.
        std::shared_ptr<AudioSink> s(new AudioSink, [](AudioSink* p) {
            if (QThread::currentThread() == p->thread())
                delete p;
            else
                p->deleteLater();
        });
        s->m_format = format;
        // Half a second of this format: 48000 × 2 channels × 2 bytes × 0.5 = 96000 bytes.
        s->m_ring = new AudioRing(format.bytesForDuration(500000));
        s->m_ring->setParent(s.get());
        s->m_ring->open(QIODevice::ReadOnly);
        s->m_output = new QAudioOutput(device, format, s.get());
        s->m_output->start(s->m_ring);
        // On an output error sink stays null, and s is released through its deleter.
        if (s->m_output->error() != QAudio::NoError)
            return;
        sink = s;
    });
    return sink;
}

AudioSink::~AudioSink()
{
    if (m_output)
        m_output->stop();
}

void AudioSink::Push(const char* data, int bytes)
{
    m_ring->Push(data, bytes);
}

void AudioSink::Flush()
{
    m_ring->Flush();
}

void AudioSink::SetVolume(int volume)
{
    qreal v = qBound(0, volume, 100) / 100.0;
    // The guarded pointer makes a queued call that runs after the output is gone do nothing.
    QPointer<QAudioOutput> out = m_output;
    QMetaObject::invokeMethod(
        this,
        [out, v] {
            if (out)
                out->setVolume(v);
        },
        Qt::QueuedConnection);
}

} // namespace lxcore
