#!/usr/bin/env python3
"""Serves H.264 over RTSP on 127.0.0.1 for the player's live-stream test and the live-view benchmark.

usage: rtsp_server.py <clip.mp4 | -> [port] [--jitter MIN_MS MAX_MS] [--loss PERCENT] [--tcp]
                      [--auth basic|digest USER PASSWORD] [--sound pcma|aac] [--h265] [--mtu BYTES]
                      [--drop p-middle|p-first|p-whole|key-middle|key-sets]
                      [--answer STATUS] [--no-video] [--once]
Listens on the given loopback port (else a free one), prints "PORT <n>" once ready and serves at /live either the
clip (looped) or, for "-", the pictures read from standard input (each the monotonic clock's nanoseconds when it
was taken, 8 bytes, then its length, 4 bytes, both big-endian, and one access unit), timestamped with the time it
was taken, as a camera does. With --jitter or --loss the RTP packets leave through
GStreamer's network simulator (uniform delay, reordering allowed, packets dropped at random). --tcp refuses RTP
over UDP; --auth asks for that user and password; --sound adds a tone in that codec; --h265 serves an H.265 clip.
--mtu sets the largest RTP packet. --drop leaves out, once per client from the 30th picture on, the RTP packets of
H.264 named: a middle or the first fragment of a P picture's slice, all of a P picture, a middle fragment of a key
frame's slice, or the parameter sets before a key frame. --answer answers every DESCRIBE with that status (503: a
camera out of sessions); --no-video serves a tone alone; --once plays the clip once and ends the stream (an RTCP BYE).
Stops when its standard input closes.
"""
import sys
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
gi.require_version("GstRtsp", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402


def option(name, count, kind=float):
    if name not in sys.argv:
        return None
    at = sys.argv.index(name)
    values = [kind(v) for v in sys.argv[at + 1:at + 1 + count]]
    del sys.argv[at:at + 1 + count]
    return values


def ask_password(server, factory, method, user, password):
    auth = GstRtspServer.RTSPAuth()
    token = GstRtspServer.RTSPToken()
    token.set_string("media.factory.role", "user")
    if method == "digest":
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
        auth.add_digest(user, password, token)
    else:
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(user, password), token)
    server.set_auth(auth)
    permissions = GstRtspServer.RTSPPermissions()
    permissions.add_permission_for_role("user", "media.factory.access", True)
    permissions.add_permission_for_role("user", "media.factory.construct", True)
    factory.set_permissions(permissions)


# NAL unit types of H.264 and its RTP payload.
IDR, SPS, PPS, STAP_A, FU_A = 5, 7, 8, 24, 28
FIRST_PICTURE_CUT = 30


def units(payload):
    """The NAL unit types a packet carries, and for a fragment whether it is the first or the last of its unit."""
    kind = payload[0] & 0x1F
    if kind == FU_A and len(payload) > 1:
        return [payload[1] & 0x1F], bool(payload[1] & 0x80), bool(payload[1] & 0x40)
    if kind == STAP_A:
        types, at = [], 1
        while at + 2 < len(payload):
            size = payload[at] << 8 | payload[at + 1]
            types.append(payload[at + 2] & 0x1F)
            at += 2 + size
        return types, True, True
    return [kind], True, True


class Cutter:
    """Drops the packets --drop names, once, on one client's stream."""

    def __init__(self, what):
        self.what = what
        # Pictures seen so far (the packets of one picture share a timestamp), and the last one's timestamp.
        self.pictures = 0
        self.last = None
        self.cut_timestamp = None
        self.done = False

    def __call__(self, pad, info):
        data = info.get_buffer().extract_dup(0, info.get_buffer().get_size())
        at = 12 + 4 * (data[0] & 0x0F)
        if len(data) <= at:
            return Gst.PadProbeReturn.OK
        timestamp = int.from_bytes(data[4:8], "big")
        if self.last != timestamp:
            self.last = timestamp
            self.pictures += 1
        if self.cut_timestamp is not None:
            if timestamp == self.cut_timestamp:
                return Gst.PadProbeReturn.DROP
            self.cut_timestamp = None
            self.done = True
        if self.done or self.pictures <= FIRST_PICTURE_CUT:
            return Gst.PadProbeReturn.OK
        types, first, last = units(data[at:])
        fragment = (data[at] & 0x1F) == FU_A
        middle = fragment and not first and not last
        drop = {
            "p-middle": middle and types == [1],
            "p-first": fragment and first and types == [1],
            "p-whole": first and types == [1],
            "key-middle": middle and types == [IDR],
            "key-sets": SPS in types or PPS in types,
        }[self.what]
        if not drop:
            return Gst.PadProbeReturn.OK
        if self.what == "p-whole":
            self.cut_timestamp = timestamp
        elif self.what != "key-sets" or PPS in types:
            self.done = True
        return Gst.PadProbeReturn.DROP


def main():
    Gst.init(None)
    jitter = option("--jitter", 2)
    loss = option("--loss", 1)
    tcp = option("--tcp", 0) is not None
    password = option("--auth", 3, str)
    sound = option("--sound", 1, str)
    codec = "h265" if option("--h265", 0) is not None else "h264"
    mtu = option("--mtu", 1, int)
    drop = option("--drop", 1, str)
    answer = option("--answer", 1, int)
    no_video = option("--no-video", 0) is not None
    once = option("--once", 0) is not None
    clip = sys.argv[1]
    pay = "rtp%spay pt=96%s" % (codec, " mtu=%d" % mtu[0] if mtu else "")
    tail = "%s name=pay0" % pay
    if jitter or loss:
        low, high = jitter or (0, 0)
        tail = ("%s ! netsim min-delay=%d max-delay=%d delay-distribution=uniform "
                "delay-probability=%s drop-probability=%f allow-reordering=true ! identity name=pay0"
                % (pay, low, high, "1.0" if jitter else "0.0", (loss or [0])[0] / 100.0))
    elif drop:
        # identity hands on the payloader's lists of fragments one packet at a time, for the probe to see each.
        tail = "%s ! identity name=pay0" % pay
    if clip == "-":
        head = ("appsrc name=src is-live=true format=time "
                "caps=video/x-h264,stream-format=byte-stream,alignment=au")
    else:
        head = "multifilesrc location=\"%s\" loop=%s ! qtdemux" % (clip.replace('"', ""), "false" if once else "true")
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(sys.argv[2] if len(sys.argv) > 2 else "0")
    factory = GstRtspServer.RTSPMediaFactory()
    sounds = {
        "pcma": "audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1",
        "aac": "audioconvert ! voaacenc ! rtpmp4gpay name=pay1",
    }
    tone = " audiotestsrc is-live=true ! %s" % sounds[sound[0]] if sound else ""
    if no_video:
        factory.set_launch("( audiotestsrc is-live=true ! %s )" % sounds["pcma"].replace("pay1", "pay0"))
    else:
        factory.set_launch("( %s ! %sparse config-interval=-1 ! %s%s )" % (head, codec, tail, tone))
    # One camera for every client of the pictures from standard input; a clip plays afresh for each.
    factory.set_shared(clip == "-")
    if tcp:
        factory.set_protocols(GstRtsp.RTSPLowerTrans.TCP)
    if password:
        ask_password(server, factory, *password)
    sources = []
    lock = threading.Lock()

    def configured(_factory, media):
        with lock:
            sources.append(media.get_element())
        if drop:
            pad = media.get_element().get_by_name("pay0").get_static_pad("src")
            pad.add_probe(Gst.PadProbeType.BUFFER, Cutter(drop[0]))

    factory.connect("media-configure", configured)
    server.get_mount_points().add_factory("/live", factory)
    if answer:
        status = GstRtsp.RTSPStatusCode(answer[0])

        def refuse(_server, client):
            client.connect("pre-describe-request", lambda _client, _context: status)

        server.connect("client-connected", refuse)
    if server.attach(None) == 0:
        print("ERROR cannot listen", flush=True)
        return 1
    print("PORT %d" % server.get_bound_port(), flush=True)
    loop = GLib.MainLoop()

    def read_input():
        stream = sys.stdin.buffer
        while clip == "-":
            head = stream.read(12)
            if len(head) < 12:
                break
            taken = int.from_bytes(head[:8], "big")
            data = stream.read(int.from_bytes(head[8:], "big"))
            with lock:
                targets = list(sources)
            for pipeline in targets:
                # The pipelines run on the monotonic clock: a picture's time is when it was taken, less the start.
                pts = taken - pipeline.get_base_time()
                src = pipeline.get_by_name("src")
                if src is None or pts < 0:
                    continue
                buffer = Gst.Buffer.new_wrapped(data)
                buffer.pts = buffer.dts = pts
                src.emit("push-buffer", buffer)
        stream.read()
        GLib.idle_add(loop.quit)

    threading.Thread(target=read_input, daemon=True).start()
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
