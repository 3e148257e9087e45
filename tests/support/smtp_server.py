#!/usr/bin/python3
"""SMTP server for the tests, on loopback.

Prints "PORT <n>" on standard output once it listens and runs until its standard input
closes (or it is terminated). Appends one line per event (CONNECT, EHLO <name>, HELO <name>,
AUTH <login>, MAIL <address>, RCPT <address>, DATA, STORED <n>) to <store>/events.log before
it answers. Every accepted message is stored as <store>/<n>.eml with a summary <n>.json
(parsed with Python's email module: decoded subject, sender, parts, ...) and the decoded payload
of each part as <n>.part<k>.bin; the summary is written last.
"""
import argparse
import asyncio
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


class Events:
    def __init__(self, folder):
        self.path = os.path.join(folder, "events.log")

    def __call__(self, *words):
        with open(self.path, "a", encoding="utf-8") as log:
            log.write(" ".join(str(w) for w in words) + "\n")
            log.flush()


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as out:
        out.write(data)
    os.replace(tmp, path)


class Handler:
    """Refusals: WHAT[:N] with WHAT greeting (EHLO and HELO), ehlo (EHLO only), mail, rcpt or
    data; N limits the refusals to the first N occasions (connections for greeting).
    Recipient refusals: ADDRESS=CODE[:N] answers RCPT TO for ADDRESS with CODE (451, 550, ...),
    the first N times only when N is given."""

    def __init__(self, args, events):
        self.store = args.store
        self.events = events
        self.stall_data = args.stall_data
        self.refusals = {}
        for item in args.refuse:
            what, _, count = item.partition(":")
            self.refusals[what] = int(count) if count else None
        for item in args.refuse_rcpt:
            address, _, rest = item.partition("=")
            code, _, count = rest.partition(":")
            self.refusals["rcpt " + address] = int(count) if count else None
            self.refusals["code " + address] = int(code)
        self.stored = 0

    def take(self, what):
        if what not in self.refusals:
            return False
        left = self.refusals[what]
        if left is None:
            return True
        if left > 0:
            self.refusals[what] = left - 1
            return True
        return False

    def refuse_greeting(self, session):
        if not hasattr(session, "lirex_refuse_greeting"):
            session.lirex_refuse_greeting = self.take("greeting")
        return session.lirex_refuse_greeting

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.events("EHLO", hostname)
        if self.refuse_greeting(session) or self.take("ehlo"):
            return ["550 EHLO refused"]
        session.host_name = hostname
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        self.events("HELO", hostname)
        if self.refuse_greeting(session):
            return "550 HELO refused"
        session.host_name = hostname
        return "250 lirex-test"

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        self.events("MAIL", address)
        if self.take("mail"):
            return "550 5.7.1 sender refused"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self.events("RCPT", address)
        if self.take("rcpt " + address):
            code = self.refusals["code " + address]
            status = "4.2.1 try again later" if code < 500 else "5.1.1 no such user"
            return f"{code} {status}"
        if self.take("rcpt"):
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.events("DATA")
        if self.stall_data:
            await asyncio.sleep(3600)
        if self.take("data"):
            return "554 5.6.0 message refused"
        self.stored += 1
        self.save(self.stored, session, envelope)
        self.events("STORED", self.stored)
        return "250 OK stored"

    def save(self, n, session, envelope):
        base = os.path.join(self.store, str(n))
        raw = envelope.original_content
        write_atomically(base + ".eml", raw)
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "greeting": session.host_name,
            "tls": session.ssl is not None or getattr(session, "lirex_tls", False),
            "auth": getattr(session, "lirex_login", None) if session.authenticated else None,
        }
        header_block = raw.split(b"\r\n\r\n", 1)[0]
        summary["raw_headers"] = header_block.decode("latin-1")
        try:
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            summary["subject"] = str(msg["subject"])
            sender = msg["from"].addresses[0]
            summary["from_name"] = sender.display_name
            summary["from_address"] = sender.addr_spec
            summary["to"] = [a.addr_spec for a in msg["to"].addresses]
            summary["date"] = str(msg["date"]) if msg["date"] else None
            summary["date_parsed"] = msg["date"].datetime is not None if msg["date"] else False
            summary["message_id"] = str(msg["message-id"]) if msg["message-id"] else None
            summary["mime_version"] = str(msg["mime-version"]) if msg["mime-version"] else None
            summary["content_type"] = msg.get_content_type()
            parts = []
            for k, part in enumerate(msg.iter_parts()):
                payload = part.get_payload(decode=True) or b""
                write_atomically(f"{base}.part{k}.bin", payload)
                parts.append({
                    "content_type": part.get_content_type(),
                    "charset": part.get_param("charset"),
                    "disposition": part.get_content_disposition(),
                    "filename": part.get_filename(),
                    "encoding": part.get("content-transfer-encoding"),
                    "size": len(payload),
                })
            summary["parts"] = parts
            summary["defects"] = [str(d) for d in msg.defects]
        except Exception as error:  # the test sees what could not be parsed
            summary["parse_error"] = repr(error)
        write_atomically(base + ".json", json.dumps(summary, ensure_ascii=False).encode("utf-8"))


class LoggingSMTP(SMTP):
    def __init__(self, handler, events, **kwargs):
        super().__init__(handler, **kwargs)
        self.lirex_events = events

    def connection_made(self, transport):
        starting = self.transport is None
        if starting:
            self.lirex_events("CONNECT")
        super().connection_made(transport)
        if starting and transport.get_extra_info("ssl_object") is not None:
            self.session.lirex_tls = True  # TLS from the start


async def serve(args):
    events = Events(args.store)
    handler = Handler(args, events)
    tls = None
    if args.cert:
        tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls.load_cert_chain(args.cert, args.key)
    kwargs = {"hostname": "lirex-test", "ident": "lirex-test"}
    if args.starttls:
        kwargs.update(tls_context=tls, require_starttls=True)
    if args.auth:
        login, _, password = args.auth.partition(":")

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = auth_data.login == login.encode() and auth_data.password == password.encode()
            events("AUTH", auth_data.login.decode("utf-8", "replace"), "accepted" if ok else "refused")
            if ok:
                session.lirex_login = login
            return AuthResult(success=ok, handled=False, auth_data=auth_data)

        # Over TLS from the start the log-in is as safe as after STARTTLS.
        kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=not args.ssl)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: LoggingSMTP(handler, events, **kwargs), "127.0.0.1", args.port,
        ssl=tls if args.ssl else None)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.buffer.read)
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--store", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--refuse-rcpt", action="append", default=[], help="ADDRESS=CODE[:N]")
    parser.add_argument("--stall-data", action="store_true", help="never answer the end of the data")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--starttls", action="store_true", help="offer and require STARTTLS")
    parser.add_argument("--ssl", action="store_true", help="TLS from the start")
    parser.add_argument("--auth", help="LOGIN:PASSWORD, required")
    args = parser.parse_args()
    os.makedirs(args.store, exist_ok=True)
    asyncio.run(serve(args))


if __name__ == "__main__":
    main()
