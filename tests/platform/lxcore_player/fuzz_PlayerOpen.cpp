// Feeds small corrupt recordings to the player's open path (the engine's probe, then decoding a few
// pictures, each scaled band by band as a view does). Each input damages one of four small valid clips (mp4,
// avi and .orv with B-pictures, mp4 without): its first byte picks the clip, the next two where it is cut off, and
// the rest are (offset, offset, value) triples written over it.

#include "CLxFileDescList.h"
#include "FrameRender.h"
#include "LxCore.h"
#include "MediaInput.h"
#include "TestClip.h"

#include <QImage>

#include <fstream>
#include <iterator>
#include <vector>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace
{
std::string g_path;
std::vector<std::vector<uint8_t>> g_clips;

std::vector<uint8_t> MakeClip(const char* container, int bFrames)
{
    TestClip clip;
    clip.width = 64;
    clip.height = 48;
    clip.seconds = 1;
    // B-pictures: a seek leaves out those nothing refers to, which the packet reader finds. Without them the
    // decoder tells its bands.
    clip.bFrames = bFrames;
    clip.container = container;
    clip.startMs = 1714550400000;
    if (clip.Write(g_path) != 0)
        return {};
    std::ifstream in(g_path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    char name[] = "/tmp/fuzz_player_XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0)
        abort();
    close(fd);
    g_path = name;
    for (const char* container : {"mp4", "avi", "orv"})
        g_clips.push_back(MakeClip(container, 2));
    g_clips.push_back(MakeClip("mp4", 0));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096)
        return 0;
    std::vector<uint8_t> clip = g_clips[data[0] % g_clips.size()];
    if (clip.empty())
        return 0;
    for (size_t i = 3; i + 2 < size; i += 3)
        clip[(static_cast<size_t>(data[i]) << 8 | data[i + 1]) % clip.size()] = data[i + 2];
    const size_t keep = clip.size() * (static_cast<size_t>(data[1]) << 8 | data[2]) / 65535;
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f)
        return 0;
    fwrite(clip.data(), 1, keep, f);
    fclose(f);

    LXHANDLE player = nullptr;
    if (LxPlayerCreate(&player, nullptr, nullptr) != 0)
        return 0;
    CLxFileDescList files;
    std::string uri = "filer://local/type=rec&format=mp4&filename=" + g_path;
    files.Add(new CLxFileDesc(uri.c_str()));
    LxPlayerOpenFile(player, &files);
    LxPlayerDelete(player);

    lxcore::MediaInput input;
    lxcore::BandScaler bands;
    QImage pool[2];
    input.SetBandHook([&](const lxcore::MediaInput::Band& band) {
        if (band.y == 0)
            bands.Begin(band.buffer, QSize(band.width, band.height), QSize(37, 29), SWS_FAST_BILINEAR, pool, 2);
        bands.Add(band.buffer, band.y, band.rows);
    });
    if (input.Open(g_path, false) == 0) {
        for (int i = 0; i < 30; ++i) {
            lxcore::MediaInput::Result r = input.Next();
            if (r == lxcore::MediaInput::End || r == lxcore::MediaInput::Error)
                break;
            if (r == lxcore::MediaInput::Video)
                bands.Take(input.Frame());
        }
        // Up to the target, the pictures nothing refers to are read and left out.
        input.SeekMs(500);
        for (int i = 0; i < 15 && input.Next() == lxcore::MediaInput::Video; ++i) {
        }
    }
    return 0;
}
