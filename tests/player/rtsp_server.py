#!/usr/bin/env python3
"""Serves an H.264 clip over RTSP on 127.0.0.1 for the player's live-stream test.

usage: rtsp_server.py <clip.mp4> [port]
Listens on the given loopback port (else a free one), prints "PORT <n>" once ready, serves the clip (looped) at /live and stops when
its standard input closes.
"""
import sys
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtspServer  # noqa: E402


def main():
    Gst.init(None)
    clip = sys.argv[1]
    server = GstRtspServer.RTSPServer()
    server.set_address("127.0.0.1")
    server.set_service(sys.argv[2] if len(sys.argv) > 2 else "0")
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(
        "( multifilesrc location=\"%s\" loop=true ! qtdemux ! h264parse config-interval=-1 "
        "! rtph264pay name=pay0 pt=96 )" % clip.replace('"', ""))
    factory.set_shared(True)
    server.get_mount_points().add_factory("/live", factory)
    if server.attach(None) == 0:
        print("ERROR cannot listen", flush=True)
        return 1
    print("PORT %d" % server.get_bound_port(), flush=True)
    loop = GLib.MainLoop()

    def wait_for_stdin():
        sys.stdin.read()
        GLib.idle_add(loop.quit)

    threading.Thread(target=wait_for_stdin, daemon=True).start()
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
