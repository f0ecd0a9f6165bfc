"""A loopback mail server for the mail sender's tests.

Writes one JSON line per received mail ({"from", "to", "subject", "body"}) and per log-on attempt
({"auth": login}) to --out, prints "READY <port>" once listening and stops when stdin closes.
"""
import argparse
import email
import email.policy
import json
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("--out", required=True)
parser.add_argument("--cert")
parser.add_argument("--key")
parser.add_argument("--user", default="")
parser.add_argument("--password", default="")
parser.add_argument("--require-auth", action="store_true")
parser.add_argument("--plain-auth", action="store_true", help="offer AUTH without TLS too")
parser.add_argument("--implicit-tls", action="store_true", help="TLS from the first byte instead of STARTTLS")
parser.add_argument("--exclude", action="append", default=[], help="log-on mechanism not offered")
args = parser.parse_args()


def record(entry):
    with open(args.out, "a", encoding="utf-8") as out:
        out.write(json.dumps(entry) + "\n")


class Handler:
    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        record({"from": envelope.mail_from, "to": envelope.rcpt_tos, "subject": str(message["subject"]),
                "body": message.get_content()})
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    login = auth_data.login.decode() if isinstance(auth_data, LoginPassword) else ""
    record({"auth": login, "mechanism": mechanism})
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == args.user.encode() \
        and auth_data.password == args.password.encode()
    return AuthResult(success=ok, handled=False)


probe = socket.socket()
probe.bind(("127.0.0.1", 0))
port = probe.getsockname()[1]
probe.close()

tls = None
if args.cert:
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(args.cert, args.key)

implicit = tls if args.implicit_tls else None
controller = Controller(Handler(), hostname="127.0.0.1", port=port, ssl_context=implicit,
                        tls_context=None if implicit else tls, require_starttls=False,
                        authenticator=authenticator, auth_required=args.require_auth,
                        auth_require_tls=not args.plain_auth, auth_exclude_mechanism=args.exclude)
controller.start()
print("READY", port, flush=True)
sys.stdin.read()
controller.stop()
