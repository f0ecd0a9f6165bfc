/*
 * Writes synthetic test video through FFmpeg, writes files that fail to play, and reads decoded
 * pictures back into checks. Write sets up an encoder and an output from the TestClip fields. It
 * fills each picture either through the draw callback or with a grey block plus texture. Every
 * picture, and then a null flush, goes through Encode, which muxes the packets and tallies key and
 * other picture sizes into keyKb and otherKb. WriteUnplayable builds its broken files from Write's
 * output, a separate AAC writer or raw bytes, while Checksum and SecondOfGrey let tests match
 * decoded pictures against what was drawn.
 */
#include "TestClip.h"

#include "LxMedia.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace
{

// Encodes one frame (null: the rest) and writes what the encoder gives back; bytes and pictures, when given,
// count key pictures at [1] and the others at [0].
void Encode(AVCodecContext* enc, const AVFrame* frame, AVPacket* pkt, const AVStream* st, AVFormatContext* out,
            int64_t* bytes = nullptr, int64_t* pictures = nullptr)
{
    // A null frame puts the encoder into draining mode, so the loop below then yields every
    // buffered packet until the encoder reports the end.
    avcodec_send_frame(enc, frame);
    while (avcodec_receive_packet(enc, pkt) == 0) {
        // Tallies are kept only when both arrays are given; WriteAudioOnly passes neither.
        if (bytes && pictures) {
            const int key = (pkt->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
            bytes[key] += pkt->size;
            ++pictures[key];
        }
        // Packets come out in the encoder's 1/fps time base and are converted to the stream's,
        // which the muxer may have changed in avformat_write_header.
        av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
        pkt->stream_index = st->index;
        av_interleaved_write_frame(out, pkt);
    }
}

} // namespace

uint32_t TestClip::Checksum(const AVFrame* frame)
{
    uint32_t sum = 0;
    for (int p = 0; p < 3; ++p) {
        // Planes 1 and 2 are the 4:2:0 chroma planes at half size rounded up. A 321x241 picture
        // sums 321 bytes on each of 241 luma rows, and 161 bytes on each of 121 rows per chroma
        // plane. Reading only w bytes per row keeps linesize padding out of the sum, and
        // multiplying by 31 before each row makes row order count.
        const int w = p ? (frame->width + 1) / 2 : frame->width;
        const int h = p ? (frame->height + 1) / 2 : frame->height;
        for (int y = 0; y < h; ++y)
            sum = sum * 31 + qChecksum(reinterpret_cast<const char*>(frame->data[p] + y * frame->linesize[p]), uint(w));
    }
    return sum;
}

int TestClip::SecondOfGrey(int grey, int seconds)
{
    // Video range: luma 16..235 stands for 0..255.
    grey = grey * 219 / 255 + 16;
    // Second 0 (luma 40) decodes to an RGB grey of about 28; 28*219/255 is 24, plus 16 gives 40,
    // which matches GreyOfSecond(0). The first second within 6 levels wins.
    for (int s = 0; s < seconds; ++s)
        if (std::abs(GreyOfSecond(s) - grey) <= 6)
            return s;
    return -1;
}

int TestClip::Write(const std::string& path) const
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    // The fallback applies only when the requested encoder is libx264; a missing libx265 or any
    // other name returns -1.
    if (!codec && encoder == "libx264")
        codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return -1;
    AVFormatContext* out = nullptr;
    // With "orv", LxOrvCreateOutput takes startMs as its tag; any other container string is passed
    // to FFmpeg as a muxer name.
    if (container == "orv") {
        LxOrvInfo info;
        info.startMs = startMs;
        if (LxOrvCreateOutput(&out, path.c_str(), info) != 0)
            return -2;
    } else if (avformat_alloc_output_context2(&out, nullptr, container.c_str(), path.c_str()) < 0) {
        return -2;
    }
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{1, fps};
    enc->framerate = AVRational{fps, 1};
    // With the defaults, 25 fps times 1 second gives a key picture every 25 pictures.
    enc->gop_size = fps * gopSeconds;
    enc->max_b_frames = bFrames;
    if (references > 0)
        enc->refs = references;
    enc->bit_rate = bitRate;
    // Containers such as MP4 want the parameter sets in the stream header rather than in each key
    // picture.
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Uses the name of the encoder actually found, so after the MPEG-4 fallback no x264 options
    // are set.
    const std::string name = codec->name;
    if (name == "libx264" || name == "libx265") {
        av_opt_set(enc->priv_data, "preset", preset.c_str(), 0);
        const std::string keys = std::to_string(fps * gopSeconds);
        // Equal keyint and min-keyint with scenecut off pin key pictures to every fps*gopSeconds
        // pictures. By default this gives "keyint=25:min-keyint=25:scenecut=0:log=0", and the
        // caller's options come last.
        std::string options = "keyint=" + keys + ":min-keyint=" + keys + ":scenecut=0";
        // x265 gets its B-frame count here as well as through max_b_frames.
        options += name == "libx264" ? ":log=0" : ":log-level=none:bframes=" + std::to_string(bFrames);
        if (!encoderOptions.empty())
            options += ":" + encoderOptions;
        av_opt_set(enc->priv_data, name == "libx264" ? "x264-params" : "x265-params", options.c_str(), 0);
    }
    // Return codes: -1 no encoder, -2 no output context, -3 the encoder refused its settings, -4 a
    // write step failed.
    if (avcodec_open2(enc, codec, nullptr) < 0) {
        avcodec_free_context(&enc);
        avformat_free_context(out);
        return -3;
    }
    AVStream* st = avformat_new_stream(out, nullptr);
    avcodec_parameters_from_context(st->codecpar, enc);
    st->time_base = enc->time_base;
    // The orv output already carries startMs, so only other containers get a creation_time tag:
    // whole UTC seconds in ISO form with a zero fraction, so the milliseconds are dropped.
    if (startMs > 0 && container != "orv") {
        char when[64];
        time_t t = static_cast<time_t>(startMs / 1000);
        struct tm tmv;
        gmtime_r(&t, &tmv);
        strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tmv);
        av_dict_set(&out->metadata, "creation_time", (std::string(when) + ".000000Z").c_str(), 0);
    }
    // From here on r holds the first failure, and the picture loop and the trailer are skipped
    // once it goes negative.
    int r = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (r >= 0)
        r = avformat_write_header(out, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->pix_fmt;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    AVPacket* pkt = av_packet_alloc();
    int64_t bytes[2] = {0, 0}, pictures[2] = {0, 0};
    auto drain = [&](AVFrame* f) { Encode(enc, f, pkt, st, out, bytes, pictures); };
    // Writes seconds*fps pictures, 75 by default, with pts counting pictures in the 1/fps time
    // base.
    for (int i = 0; r >= 0 && i < fps * seconds; ++i) {
        // The encoder may still hold the previous picture's buffers, so the frame is made writable
        // before it is drawn over.
        av_frame_make_writable(frame);
        if (draw) {
            draw(frame, i);
            frame->pts = i;
            drain(frame);
            continue;
        }
        const int grey = GreyOfSecond(i / fps);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The top-left quarter holds the grey of the current second. The rest is a
                // diagonal ramp that moves 4 levels per picture, so pictures differ even within
                // one second.
                bool block = x < width / 2 && y < height / 2;
                uint8_t texture = static_cast<uint8_t>((x + y + i * 4) & 0xff);
                if (detail) {
                    // With detail on, a hash of position and picture index adds 0..63 to the ramp,
                    // giving noise that compresses more like camera detail.
                    unsigned h = static_cast<unsigned>((x + i * 3) * 73856093u ^ (y + i) * 19349663u);
                    texture = static_cast<uint8_t>((texture + (h >> 24) % 64) & 0xff);
                }
                frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(block ? grey : texture);
            }
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                // 128 on both chroma planes means no colour, so only the luma levels carry the
                // picture.
                frame->data[1][y * frame->linesize[1] + x] = 128;
                frame->data[2][y * frame->linesize[2] + x] = 128;
            }
        frame->pts = i;
        drain(frame);
    }
    if (r >= 0) {
        // Flushes the pictures still inside the encoder before the trailer is written.
        drain(nullptr);
        r = av_write_trailer(out);
    }
    // Mean kilobytes per key picture and per other picture, 0 when none of that kind came out; for
    // example, otherKb stays 0 for an all-key clip.
    keyKb = pictures[1] ? bytes[1] / 1024.0 / pictures[1] : 0;
    otherKb = pictures[0] ? bytes[0] / 1024.0 / pictures[0] : 0;
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avio_closep(&out->pb);
    avformat_free_context(out);
    return r < 0 ? -4 : 0;
}

namespace
{

// One second of a 440 Hz tone as AAC, the only stream of the file.
int WriteAudioOnly(const std::string& path)
{
    // -1 when no AAC encoder exists or the MP4 output context cannot be made.
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVFormatContext* out = nullptr;
    if (!codec || avformat_alloc_output_context2(&out, nullptr, "mp4", path.c_str()) < 0)
        return -1;
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc->sample_rate = 44100;
    enc->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    enc->bit_rate = 64000;
    // A time base of 1/44100 makes pts count samples.
    enc->time_base = AVRational{1, enc->sample_rate};
    if (out->oformat->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(enc, codec, nullptr);
    AVStream* st = r >= 0 ? avformat_new_stream(out, nullptr) : nullptr;
    if (st) {
        avcodec_parameters_from_context(st->codecpar, enc);
        st->time_base = enc->time_base;
        r = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE);
    }
    if (st && r >= 0)
        r = avformat_write_header(out, nullptr);
    AVFrame* frame = av_frame_alloc();
    frame->format = enc->sample_fmt;
    frame->ch_layout = enc->ch_layout;
    frame->sample_rate = enc->sample_rate;
    // Uses the encoder's frame size, or 1024 when the encoder reports none.
    frame->nb_samples = enc->frame_size > 0 ? enc->frame_size : 1024;
    AVPacket* pkt = av_packet_alloc();
    auto drain = [&](AVFrame* f) { Encode(enc, f, pkt, st, out); };
    if (st && r >= 0 && av_frame_get_buffer(frame, 0) >= 0) {
        // Loops until at least sample_rate samples are written: with 1024-sample frames that is 44
        // frames or 45056 samples, a little over one second.
        for (int64_t done = 0; done < enc->sample_rate; done += frame->nb_samples) {
            av_frame_make_writable(frame);
            auto* samples = reinterpret_cast<float*>(frame->data[0]);
            for (int i = 0; i < frame->nb_samples; ++i)
                samples[i] = 0.3f * float(std::sin(2 * M_PI * 440 * double(done + i) / enc->sample_rate));
            frame->pts = done;
            drain(frame);
        }
        drain(nullptr);
        r = av_write_trailer(out);
    } else {
        // Any earlier failure turns into -4 below.
        r = -1;
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    if (out->pb)
        avio_closep(&out->pb);
    avformat_free_context(out);
    return r < 0 ? -4 : 0;
}

} // namespace

int TestClip::WriteUnplayable(const std::string& kind, const std::string& path)
{
    const QString name = QString::fromStdString(path);
    QFile file(name);
    if (kind == "audio")
        return WriteAudioOnly(path);
    // Writes a default three-second MP4 beside the target, copies its first 60 % and deletes it;
    // for example, 100000 bytes give a 60000-byte file.
    if (kind == "cut") {
        TestClip whole;
        const std::string wholePath = path + ".whole.mp4";
        if (whole.Write(wholePath) != 0)
            return -1;
        QFile in(QString::fromStdString(wholePath));
        if (!in.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
            return -2;
        file.write(in.read(in.size() * 6 / 10));
        in.remove();
        return 0;
    }
    // Opening for writing truncates, so "empty" leaves a 0-byte file; an unknown kind also leaves
    // an empty file but returns -3.
    if (!file.open(QIODevice::WriteOnly))
        return -2;
    if (kind == "noise") {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // The fixed seed 20 gives the same 64 KiB of bytes on every run.
        QRandomGenerator gen(20);
        for (char& c : bytes)
            c = char(gen.generate() & 0xff);
        file.write(bytes);
    }
    return kind == "empty" || kind == "noise" ? 0 : -3;
}
