#!/usr/bin/env python3
"""Serves H.264 over RTSP on 127.0.0.1 for the player's live-stream test and the live-view benchmark.

usage: rtsp_server.py <clip.mp4 | - | x265 | jpeg> [port] [--jitter MIN_MS MAX_MS] [--loss PERCENT] [--tcp]
                      [--auth basic|digest USER PASSWORD] [--sound pcma|aac] [--h265] [--mtu BYTES]
                      [--aggregate] [--shared] [--busy FIRST COUNT]
                      [--drop p-middle|p-first|p-whole|key-middle|key-sets]
                      [--answer STATUS] [--no-video] [--once]
Listens on the given loopback port (else a free one), prints "PORT <n>" once ready and serves at /live either the
clip (looped) or, for "-", the pictures read from standard input (each the monotonic clock's nanoseconds when it
was taken, 8 bytes, then its length, 4 bytes, both big-endian, and one access unit), timestamped with the time it
was taken, as a camera does; for "x265" or "jpeg" a live test picture (320x240, 25 fps) encoded by x265 (a key frame
every second, as cameras encode for live view) or as Motion JPEG. With --jitter or --loss the RTP packets leave through
GStreamer's network simulator (uniform delay, reordering allowed, packets dropped at random). --tcp refuses RTP
over UDP; --auth asks for that user and password; --sound adds a tone in that codec; --h265 serves an H.265 clip.
--mtu sets the largest RTP packet; --aggregate packs the small units of H.265 (parameter sets) into aggregation
packets. --shared serves one stream to every client, as a camera does (a clip or a test picture otherwise plays
afresh for each). --busy answers 503 Service Unavailable to COUNT DESCRIBE requests from the FIRST on (counting
from 1, over all clients), as a camera still taking a session down does. Each busy answer it gives, asked for or
not, prints "BUSY". --drop leaves out, once per client from the 30th picture on, the RTP packets of H.264 or H.265
named: a middle or the first fragment of a P picture's slice, all of a P picture, a middle fragment of a key frame's
slice, or the parameter sets before a key frame. --answer answers every DESCRIBE with that status (503: a camera out
of sessions); --no-video serves a tone alone; --once plays the clip once and ends the stream (an RTCP BYE).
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


# NAL unit types of H.264 and H.265 and their RTP payloads: how to read a unit's type, the size of its header, the
# aggregation and fragmentation packets' types, and the types of a P picture's slice, a key frame's and the parameter
# sets.
CODECS = {
    "h264": dict(kind=lambda b: b[0] & 0x1F, header=1, ap=24, fu=28, p={1}, key={5}, sets={7, 8}, pps=8),
    "h265": dict(kind=lambda b: (b[0] >> 1) & 0x3F, header=2, ap=48, fu=49, p={0, 1}, key={19, 20, 21},
                 sets={32, 33, 34}, pps=34),
}
FIRST_PICTURE_CUT = 30


def units(codec, payload):
    """The NAL unit types a packet carries, and for a fragment whether it is the first or the last of its unit."""
    kind, header = codec["kind"](payload), codec["header"]
    if kind == codec["fu"] and len(payload) > header:
        fu = payload[header]
        return [fu & 0x3F if header == 2 else fu & 0x1F], bool(fu & 0x80), bool(fu & 0x40)
    if kind == codec["ap"]:
        types, at = [], header
        while at + 2 < len(payload):
            size = payload[at] << 8 | payload[at + 1]
            types.append(codec["kind"](payload[at + 2:]))
            at += 2 + size
        return types, True, True
    return [kind], True, True


class Cutter:
    """Drops the packets --drop names, once, on one client's stream."""

    def __init__(self, what, codec):
        self.what = what
        self.codec = CODECS[codec]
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
        codec = self.codec
        types, first, last = units(codec, data[at:])
        fragment = codec["kind"](data[at:]) == codec["fu"]
        middle = fragment and not first and not last
        p_slice = len(types) == 1 and types[0] in codec["p"]
        key_slice = len(types) == 1 and types[0] in codec["key"]
        drop = {
            "p-middle": middle and p_slice,
            "p-first": fragment and first and p_slice,
            "p-whole": first and p_slice,
            "key-middle": middle and key_slice,
            "key-sets": bool(codec["sets"] & set(types)),
        }[self.what]
        if not drop:
            return Gst.PadProbeReturn.OK
        if self.what == "p-whole":
            self.cut_timestamp = timestamp
        elif self.what != "key-sets" or codec["pps"] in types:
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
    aggregate = option("--aggregate", 0) is not None
    shared = option("--shared", 0) is not None
    busy = option("--busy", 2, int)
    answer = option("--answer", 1, int)
    no_video = option("--no-video", 0) is not None
    once = option("--once", 0) is not None
    clip = sys.argv[1]
    if clip == "x265":
        codec = "h265"
    pay = "rtp%spay pt=96%s%s" % (codec, " mtu=%d" % mtu[0] if mtu else "",
                                  " aggregate-mode=zero-latency" if aggregate else "")
    if clip == "jpeg":
        pay = "rtpjpegpay pt=26"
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
                "caps=video/x-%s,stream-format=byte-stream,alignment=au" % codec)
    elif clip in ("x265", "jpeg"):
        head = "videotestsrc is-live=true pattern=ball ! video/x-raw,width=320,height=240,framerate=25/1"
        head += {
            "x265": " ! x265enc tune=zerolatency speed-preset=ultrafast key-int-max=25 bitrate=400",
            "jpeg": " ! videoconvert ! video/x-raw,format=I420 ! jpegenc quality=60",
        }[clip]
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
    parse = "" if clip == "jpeg" else "%sparse config-interval=-1 ! " % codec
    if no_video:
        factory.set_launch("( audiotestsrc is-live=true ! %s )" % sounds["pcma"].replace("pay1", "pay0"))
    else:
        factory.set_launch("( %s ! %s%s%s )" % (head, parse, tail, tone))
    # One camera for every client of the pictures from standard input; a clip plays afresh for each.
    factory.set_shared(clip == "-" or shared)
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
            pad.add_probe(Gst.PadProbeType.BUFFER, Cutter(drop[0], codec))

    factory.connect("media-configure", configured)
    describes = [0]

    def describe(_client, _context):
        describes[0] += 1
        first, count = busy
        if first <= describes[0] < first + count:
            return GstRtsp.RTSPStatusCode.SERVICE_UNAVAILABLE
        return GstRtsp.RTSPStatusCode.OK

    def sent(_client, _session, message):
        # Every busy answer is told on standard output, for a test to see that none was needed.
        if message.get_type() == GstRtsp.RTSPMsgType.RESPONSE and message.parse_response()[1] == 503:
            print("BUSY", flush=True)

    def connected(_server, client):
        client.connect("send-message", sent)
        if busy:
            client.connect("pre-describe-request", describe)

    server.connect("client-connected", connected)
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
