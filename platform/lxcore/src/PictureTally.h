#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;

namespace lxcore
{

// Counts the pictures a decoder's buffers hold: its references, the one it decodes, and any a caller still keeps
// of them. Each picture it hands out carries a share of the tally, so a picture kept after its decoder was freed
// is still counted and never outlives the count.
class PictureTally : public std::enable_shared_from_this<PictureTally>
{
public:
    // Before avcodec_open2: every picture of that decoder counts here. The tally must outlive the decoder.
    void Attach(AVCodecContext* c);

    int Live() const { return m_live.load(); }
    // The most held at once since the last ResetPeak.
    int Peak() const { return m_peak.load(); }
    void ResetPeak() { m_peak.store(m_live.load()); }

private:
    static int GetBuffer(AVCodecContext* c, AVFrame* frame, int flags);
    static void Release(void* opaque, uint8_t* data);

    std::atomic<int> m_live{0};
    std::atomic<int> m_peak{0};
};

} // namespace lxcore
