#!/usr/bin/env python3
"""Serves H.264 over RTSP on 127.0.0.1 for the player's live-stream test and the live-view benchmark.

usage: rtsp_server.py <clip.mp4 | -> [port] [--jitter MIN_MS MAX_MS] [--loss PERCENT] [--tcp]
                      [--auth basic|digest USER PASSWORD] [--sound pcma|aac] [--h265]
Listens on the given loopback port (else a free one), prints "PORT <n>" once ready and serves at /live either the
clip (looped) or, for "-", the pictures read from standard input (each the monotonic clock's nanoseconds when it
was taken, 8 bytes, then its length, 4 bytes, both big-endian, and one access unit), timestamped with the time it
was taken, as a camera does. With --jitter or --loss the RTP packets leave through
GStreamer's network simulator (uniform delay, reordering allowed, packets dropped at random). --tcp refuses RTP
over UDP; --auth asks for that user and password; --sound adds a tone in that codec; --h265 serves an H.265 clip. Stops when its standard input closes.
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


def main():
    Gst.init(None)
    jitter = option("--jitter", 2)
    loss = option("--loss", 1)
    tcp = option("--tcp", 0) is not None
    password = option("--auth", 3, str)
    sound = option("--sound", 1, str)
    codec = "h265" if option("--h265", 0) is not None else "h264"
    clip = sys.argv[1]
    tail = "rtp%spay name=pay0 pt=96" % codec
    if jitter or loss:
        low, high = jitter or (0, 0)
        tail = ("rtp%spay pt=96 ! netsim min-delay=%d max-delay=%d delay-distribution=uniform "
                "delay-probability=%s drop-probability=%f allow-reordering=true ! identity name=pay0"
                % (codec, low, high, "1.0" if jitter else "0.0", (loss or [0])[0] / 100.0))
    if clip == "-":
        head = ("appsrc name=src is-live=true format=time "
                "caps=video/x-h264,stream-format=byte-stream,alignment=au")
    else:
        head = "multifilesrc location=\"%s\" loop=true ! qtdemux" % clip.replace('"', "")
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(sys.argv[2] if len(sys.argv) > 2 else "0")
    factory = GstRtspServer.RTSPMediaFactory()
    sounds = {
        "pcma": "audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1",
        "aac": "audioconvert ! voaacenc ! rtpmp4gpay name=pay1",
    }
    tone = " audiotestsrc is-live=true ! %s" % sounds[sound[0]] if sound else ""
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

    factory.connect("media-configure", configured)
    server.get_mount_points().add_factory("/live", factory)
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
