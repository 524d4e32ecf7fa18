"""Raw-socket loads of bench/body_budget.sh, standard library only.

    python3 bench/body_budget.py PORT LOAD ARGS... [+ LOAD ARGS...]

    h1-chunked COUNT                 chunked POSTs sending 64 KiB chunks up to
                                     2 MiB - 1 bytes each, never finished
    h1-declared COUNT LENGTH SEND    POSTs declaring LENGTH, sending SEND bytes;
                                     ready once answered when SEND is LENGTH
    h1-chunked-headers COUNT         chunked POSTs sending their headers only
    h1-header-block COUNT SIZE       a request line and header lines of SIZE
                                     bytes, never the empty line ending them
    h2-open COUNT                    HTTP/2 connections with one POST stream
                                     open and no body byte
    h2-upload COUNT STREAMS SIZE declared|undeclared finish|hold
                                     HTTP/2 uploads of SIZE bytes, STREAMS at
                                     once per connection, flow control obeyed;
                                     `hold` sends all but the last byte
    h2-trickle COUNT STREAMS LENGTH SEND
                                     HTTP/2 uploads declaring LENGTH, STREAMS
                                     per connection, each sending SEND bytes
    h2-headers COUNT STREAMS         STREAMS POST streams per HTTP/2 connection
                                     declaring content-length 1, no body byte,
                                     each header list carrying a 4,000-byte
                                     header four times: written out once on
                                     the first stream into the server's HPACK
                                     table, then a one-byte index
    h2-unknown-frame COUNT           HTTP/2 connections with one POST stream
                                     open and no body byte, then a frame of an
                                     unknown type with a 4,096-byte payload;
                                     the payload goes out in a write of its
                                     own once the server has read the frame's
                                     header
    h2-window0 COUNT STREAMS [WINDOW]
                                     HTTP/2 connections announcing an initial
                                     window of WINDOW (0) that ask GET /catalog
                                     STREAMS times and never open a window
    h1-predict COUNT KEY SIZE        POST /predict of sharpe_ratio as the
                                     bearer KEY, a body of SIZE bytes of
                                     {"close":...} rows; ready once answered
                                     (or after 120 s), however long the
                                     server is silent
    h2-hpack-refs COUNT STREAMS REFS HTTP/2 connections that put the field
                                     `a:` into the server's HPACK table once,
                                     then send STREAMS header blocks of POST
                                     /auth/register (content-length 100, no
                                     END_STREAM), each naming that entry REFS
                                     times by one byte
    h2-rapid-reset COUNT STREAMS     GET /catalog streams, each reset
                                     (CANCEL) right after its HEADERS
    h2-empty-data COUNT BYTES        empty DATA frames on an open POST stream
    h2-padded-data COUNT BYTES       DATA frames of 1 byte and 255 of padding
                                     on an open POST stream, flow control
                                     obeyed
    h2-continuation COUNT BYTES      POST streams whose header blocks (a
                                     4,000-byte header) go in 1-byte
                                     CONTINUATION fragments
    h2-priority COUNT BYTES          PRIORITY frames that keep reshuffling 100
                                     idle streams, beside an open POST stream
    h2-window-update COUNT BYTES     WINDOW_UPDATE frames of increment 1 on
                                     the connection and an open POST stream
                                     in turn
The frame floods (h2-hpack-refs to h2-window-update) write their frames as
fast as the sockets take them, BYTES (or what the streams make) a
connection, from one copy shared by all connections.

Every load opens its connections, sends what it can, prints "ready" once
nothing moves any more (all sent, over HTTP/2 once the server's settings
are in, or the server takes no more for a second) with how long ago its
last byte went out, then keeps the connections as they are until standard
input closes, and prints what became of them as "name value" lines, with
the bytes it sent. The
HTTP/2 loads acknowledge the server's settings and answer its pings
throughout. Loads joined by `+` run side by side, their connections opened
in that order. The bodies are `{"email":"a@b","name":"xxx..."}` sent to
POST /auth/register.
"""

import errno
import selectors
import socket
import struct
import sys
import time

PORT = int(sys.argv[1])

STALL = 1.0        # seconds without progress that make a load "ready"
LONGEST = 20.0     # seconds a load may take to get ready (below the request time-out)
FLOOD_LONGEST = 120.0  # the same for the floods and the model requests, which the server may be slow to take


BODIES = {}


def body_bytes(size):  # one copy of each size, shared by all connections
    if size not in BODIES:
        head, tail = b'{"email":"a@b","name":"', b'"}'
        fits = size >= len(head) + len(tail)
        BODIES[size] = head + b"x" * (size - len(head) - len(tail)) + tail if fits else b"x" * size
    return BODIES[size]


def connect_all(count):
    socks = []
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", PORT))
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        s.setblocking(False)
        socks.append(s)
    return socks


def receive(sock):
    """What the socket has: None when nothing yet, b"" once it is closed."""
    try:
        return sock.recv(262144)
    except BlockingIOError:
        return None
    except OSError:
        return b""


class Connection:
    """A load's connection: what its socket brings goes to on_data(), and
    a closed socket makes it lost()."""

    def lost(self):
        self.closed = True

    def on_read(self, now):
        data = receive(self.sock)
        if data is None:
            return 0
        if not data:
            self.lost()
            return 1
        self.on_data(data, now)
        return len(data)


def take_frames(inbox):
    """The whole HTTP/2 frames at the start of `inbox`, taken out of it, as
    (kind, flags, stream, payload); DATA payloads are left out, as nothing
    reads them."""
    frames, at = [], 0
    while len(inbox) - at >= 9:
        length = int.from_bytes(inbox[at:at + 3], "big")
        if len(inbox) - at < 9 + length:
            break
        kind, flags = inbox[at + 3], inbox[at + 4]
        ident = int.from_bytes(inbox[at + 5:at + 9], "big") & 0x7fffffff
        frames.append((kind, flags, ident, bytes(inbox[at + 9:at + 9 + length]) if kind != DATA else b""))
        at += 9 + length
    del inbox[:at]
    return frames


class H1(Connection):
    """One HTTP/1.1 request: its bytes go out as the socket takes them."""

    def __init__(self, sock, pieces):
        self.sock, self.pieces, self.offset = sock, [memoryview(p) for p in pieces], 0
        self.answer, self.closed, self.sent = b"", False, 0

    def wants_write(self):
        return not self.closed and bool(self.pieces)

    def settled(self):
        return True

    def answered(self):
        return bool(self.answer)

    def on_write(self, now):
        # A piece at a time, so that all connections send side by side.
        moved = 0
        if self.pieces:
            piece = self.pieces[0]
            try:
                n = self.sock.send(piece[self.offset:])
            except BlockingIOError:
                return 0
            except OSError:
                self.closed = True
                return 0
            moved += n
            self.sent += n
            self.offset += n
            if self.offset == len(piece):
                self.pieces.pop(0)
                self.offset = 0
        return moved

    def on_data(self, data, now):
        if len(self.answer) < 64:
            self.answer += data[:64]

    def report(self, out):
        outcome = "answered " + self.answer.split(b" ")[1].decode() if self.answer.startswith(b"HTTP/1.1 ") else "no answer"
        out[outcome] = out.get(outcome, 0) + 1
        out["connections still open"] = out.get("connections still open", 0) + (0 if self.closed else 1)


# HTTP/2 frames
DATA, HEADERS, RST_STREAM, SETTINGS, PING, GOAWAY, WINDOW_UPDATE = 0, 1, 3, 4, 6, 7, 8
END_STREAM, END_HEADERS, ACK = 0x1, 0x4, 0x1
PREFACE = b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n"
FRAME = 16384
HUFFMAN_DIGITS = {(5, 0): "0", (5, 1): "1", (5, 2): "2", (6, 0x19): "3", (6, 0x1a): "4",
                  (6, 0x1b): "5", (6, 0x1c): "6", (6, 0x1d): "7", (6, 0x1e): "8", (6, 0x1f): "9"}
STATIC_STATUS = {8: "200", 9: "204", 10: "206", 11: "304", 12: "400", 13: "404", 14: "500"}


def frame(kind, flags, stream, payload=b""):
    return struct.pack(">I", len(payload))[1:] + bytes([kind, flags]) + struct.pack(">I", stream) + payload


def field(index, value):
    value = value.encode()
    head = bytes([index]) if index < 15 else bytes([15, index - 15])
    return head + bytes([len(value)]) + value


def request_block(length):
    block = b"\x83\x86" + field(4, "/auth/register") + field(1, "x") + field(31, "application/json")
    return block + (field(28, str(length)) if length is not None else b"")


def hpack_integer(value, prefix, flags):
    """An HPACK integer with a `prefix`-bit prefix, the first byte's other
    bits `flags`."""
    top = (1 << prefix) - 1
    if value < top:
        return bytes([flags | value])
    out, value = [flags | top], value - top
    while value >= 128:
        out.append(0x80 | value & 0x7f)
        value >>= 7
    return bytes(out + [value])


# A header of 4,000 bytes that fits the server's HPACK table (4,096 bytes,
# an entry counting 32 more than its name and value); four of it and the
# rest of a request stay within the server's 16 KiB for a header list.
PAD_NAME, PAD_VALUE = b"x-pad", b"x" * 4000
PAD_INDEXED = bytes([0x80 | 62])  # the first entry of the dynamic table


def padded_block(first):
    block = request_block(1)
    if first:  # literal with incremental indexing, a new name
        literal = b"\x40" + hpack_integer(len(PAD_NAME), 7, 0) + PAD_NAME
        literal += hpack_integer(len(PAD_VALUE), 7, 0) + PAD_VALUE
        return block + literal + PAD_INDEXED * 3
    return block + PAD_INDEXED * 4


def catalog_block():
    return b"\x82\x86" + field(4, "/catalog") + field(1, "x")


def header_block(size):
    """A request line and header lines of about `size` bytes, without the
    empty line that would end them."""
    block = b"POST /auth/register HTTP/1.1\r\nHost: x\r\n"
    while len(block) < size:
        name = f"X-Pad-{block.count(b'X-Pad-')}: ".encode()
        block += name + b"x" * max(1, min(1000, size - len(block) - len(name) - 2)) + b"\r\n"
    return block


def huffman_digits(data):
    bits = "".join(f"{b:08b}" for b in data)
    text, at = "", 0
    while at + 5 <= len(bits):
        for width in (5, 6):
            code = (width, int(bits[at:at + width], 2)) if at + width <= len(bits) else None
            if code in HUFFMAN_DIGITS:
                text += HUFFMAN_DIGITS[code]
                at += width
                break
        else:
            break  # the padding
    return text


def status_of(block):
    """The :status of a response header block; the client's header table has
    size 0, so it is a static index or a literal with the :status name."""
    at = 0
    while at < len(block) and block[at] & 0xe0 == 0x20:  # table size updates
        at += 1
    if at >= len(block):
        return "none"
    b = block[at]
    if b & 0x80:
        return STATIC_STATUS.get(b & 0x7f, "indexed")
    name = b & (0x3f if b & 0x40 else 0x0f)
    if not 8 <= name <= 14 or at + 1 >= len(block):
        return "unknown"
    huffman, length = block[at + 1] & 0x80, block[at + 1] & 0x7f
    value = block[at + 2:at + 2 + length]
    return huffman_digits(value) if huffman else value.decode()


class Stream:
    def __init__(self, ident, body, finish, window):
        self.id, self.body, self.sent, self.finish, self.window = ident, memoryview(body), 0, finish, window
        self.opened = self.last_sent = time.monotonic()
        self.outcome, self.done = None, None

    def to_send(self):
        return len(self.body) - self.sent


class H2(Connection):
    """One HTTP/2 connection with its streams: each sends the header block
    `block(n)` (n counting from 0), then `body` as the windows let it, and
    ends there when `finish`. `window` is the one announced for the
    answers. The pieces of `later` go out once the server's settings are
    in, each in a write of its own once the server has read the one
    before."""

    def __init__(self, sock, streams, block, body, finish, window=(1 << 31) - 1, later=()):
        self.sock, self.closed, self.inbox, self.sent = sock, False, bytearray(), 0
        self.out = bytearray(PREFACE)
        # No dynamic header table, so that the answers' statuses read plainly.
        self.out += frame(SETTINGS, 0, 0, struct.pack(">HI", 1, 0) + struct.pack(">HI", 4, window))
        if window > 65535:
            self.out += frame(WINDOW_UPDATE, 0, 0, struct.pack(">I", window - 65535))
        self.send_window, self.initial = 65535, 65535
        self.settings_seen = False  # the server's first SETTINGS (and so its windows)
        self.later = list(later)
        self.holding = False  # set once the load is ready
        self.streams = {}
        for n in range(streams):
            ident = 2 * n + 1
            stream = Stream(ident, body, finish, self.initial)
            self.streams[ident] = stream
            flags = END_HEADERS | (END_STREAM if not body and finish else 0)
            self.out += frame(HEADERS, flags, ident, block(n))

    def sendable(self):
        return [s for s in self.streams.values() if s.outcome is None and s.to_send() > 0 and s.window > 0]

    def wants_write(self):
        return not self.closed and (bool(self.out) or (self.send_window > 0 and bool(self.sendable())))

    def settled(self):
        """Whether the server has spoken: until its settings arrive, a
        connection with nothing to send is not done but waits for them."""
        return self.settings_seen and not self.later

    def answered(self):
        return all(s.done for s in self.streams.values())

    def on_write(self, now):
        moved = 0
        while not self.closed:
            if len(self.out) < 4 * FRAME:
                for stream in self.sendable():
                    if self.send_window <= 0:
                        break
                    n = min(FRAME, stream.to_send(), stream.window, self.send_window)
                    last = stream.finish and n == stream.to_send()
                    self.out += frame(DATA, END_STREAM if last else 0, stream.id,
                                      stream.body[stream.sent:stream.sent + n])
                    stream.sent += n
                    stream.window -= n
                    self.send_window -= n
                    stream.last_sent = now
            if not self.out:
                break
            n = self.send_out()
            if not n:
                break
            moved += n
        return moved

    def send_out(self):
        """What the socket takes of the output now: the bytes sent."""
        try:
            n = self.sock.send(self.out)
        except BlockingIOError:
            return 0
        except OSError:
            self.lost()
            return 0
        del self.out[:n]
        self.sent += n
        return n

    def reply(self, data):
        """Answers a frame of the server's: with the rest, or at once while
        the load holds its connections and nothing else waits to go out."""
        idle = self.holding and not self.out
        self.out += data
        while idle and self.out and self.send_out():
            pass

    def next_later(self):
        """Sends the next piece of `later`, after a PING when more follow:
        the PING's answer tells that the server has read the piece."""
        piece = self.later.pop(0)
        self.reply(frame(PING, 0, 0, bytes(8)) + piece if self.later else piece)

    def lost(self):
        self.closed = True
        for stream in self.streams.values():
            if stream.outcome is None:
                stream.outcome = "connection closed"

    def on_data(self, data, now):
        self.inbox += data
        for kind, flags, ident, payload in take_frames(self.inbox):
            self.on_frame(kind, flags, ident, payload, now)

    def on_frame(self, kind, flags, ident, payload, now):
        stream = self.streams.get(ident)
        if kind == SETTINGS and not flags & ACK:
            self.settings_seen = True
            for at in range(0, len(payload) - 5, 6):
                key, value = struct.unpack(">HI", payload[at:at + 6])
                if key == 4:
                    for s in self.streams.values():
                        s.window += value - self.initial
                    self.initial = value
            self.reply(frame(SETTINGS, ACK, 0))
            if self.later:
                self.next_later()
        elif kind == PING and not flags & ACK:
            self.reply(frame(PING, ACK, 0, payload))
        elif kind == PING and self.later:
            self.next_later()
        elif kind == WINDOW_UPDATE:
            grant = struct.unpack(">I", payload)[0] & 0x7fffffff
            if ident == 0:
                self.send_window += grant
            elif stream is not None:
                stream.window += grant
        elif kind == HEADERS and stream is not None:
            if stream.outcome is None or stream.outcome.startswith("answered"):
                stream.outcome = "answered " + status_of(payload)
            if flags & END_STREAM:
                stream.done = stream.done or now
        elif kind == DATA and stream is not None and flags & END_STREAM:
            stream.done = stream.done or now
        elif kind == RST_STREAM and stream is not None:
            code = struct.unpack(">I", payload)[0]
            if stream.outcome is None:
                stream.outcome = "refused" if code == 7 else f"reset {code}"
            stream.done = stream.done or now
        elif kind == GOAWAY:
            last = struct.unpack(">I", payload[:4])[0] & 0x7fffffff
            for s in self.streams.values():
                if s.id > last and s.outcome is None:
                    s.outcome, s.done = "refused by goaway", now

    def report(self, out):
        now = time.monotonic()
        for stream in self.streams.values():
            outcome = stream.outcome or ("streams still open" if not self.closed else "connection closed")
            out[outcome] = out.get(outcome, 0) + 1
            if stream.done is None and not stream.finish:
                continue  # held on purpose
            if stream.done is None:
                out["unanswered"] = out.get("unanswered", 0) + 1
            wait = (stream.done or now) - max(stream.opened, stream.last_sent)
            out["longest wait for an answer, s"] = max(out.get("longest wait for an answer, s", 0.0), wait)
        out["connections still open"] = out.get("connections still open", 0) + (0 if self.closed else 1)


PRIORITY, CONTINUATION, PADDED, CANCEL = 2, 9, 0x8, 8
PIECE = 1 << 18  # the most a flood hands its socket in one write
ERRORS = {0: "NO_ERROR", 1: "PROTOCOL_ERROR", 2: "INTERNAL_ERROR", 3: "FLOW_CONTROL_ERROR", 5: "STREAM_CLOSED",
          6: "FRAME_SIZE_ERROR", 7: "REFUSED_STREAM", 8: "CANCEL", 9: "COMPRESSION_ERROR", 11: "ENHANCE_YOUR_CALM"}


class Flood(Connection):
    """One HTTP/2 connection that writes `head` (its own frames) and then
    `body` (shared by all connections) as fast as the socket takes them.
    `body` is a run of units of `unit` bytes, each whole frames, so that
    the answers to the server's settings and pings can go out between two
    units. A unit takes `cost` bytes of the windows (its DATA payloads);
    with a cost, no more goes out than the windows let."""

    def __init__(self, sock, head, body, unit, cost=0):
        self.sock, self.closed, self.inbox, self.sent = sock, False, bytearray(), 0
        # No dynamic header table, so that the answers' statuses read plainly.
        self.out = bytearray(PREFACE) + frame(SETTINGS, 0, 0, struct.pack(">HI", 1, 0)) + head
        self.body, self.unit, self.cost, self.at = body, max(1, unit), cost, 0
        # The windows the server grants, the connection's and stream 1's,
        # and how far into the body they have been charged.
        self.send_window = self.stream_window = self.initial = 65535
        self.granted = 0
        self.settings_seen, self.holding = False, False
        self.seen = {}

    def grant(self):
        """How far into the body may go out now."""
        if not self.cost:
            return len(self.body)
        units = max(0, min(self.send_window, self.stream_window)) // self.cost
        end = min(len(self.body), self.granted + units * self.unit)
        charged = (end - self.granted) // self.unit * self.cost
        self.send_window -= charged
        self.stream_window -= charged
        self.granted = end
        return end

    def wants_write(self):
        return not self.closed and (bool(self.out) or self.at < self.grant())

    def settled(self):
        return self.settings_seen

    def answered(self):
        return True

    def send(self, data):
        try:
            n = self.sock.send(data)
        except BlockingIOError:
            return 0
        except OSError:
            self.lost()
            return 0
        self.sent += n
        return n

    def on_write(self, now):
        moved = 0
        while not self.closed:
            between = self.at % self.unit == 0
            if self.out and between:
                n = self.send(self.out)
                del self.out[:n]
            else:
                end = self.grant()
                if self.at >= end or self.holding:
                    break
                stop = self.at + self.unit - self.at % self.unit  # the end of a unit begun
                if between:
                    stop = min(end, self.at + max(1, PIECE // self.unit) * self.unit)
                n = self.send(self.body[self.at:stop])
                self.at += n
            if not n:
                break
            moved += n
        return moved

    def on_data(self, data, now):
        self.inbox += data
        for kind, flags, ident, payload in take_frames(self.inbox):
            self.on_frame(kind, flags, ident, payload)

    def count(self, what):
        self.seen[what] = self.seen.get(what, 0) + 1

    def on_frame(self, kind, flags, ident, payload):
        if kind == SETTINGS and not flags & ACK:
            self.settings_seen = True
            for at in range(0, len(payload) - 5, 6):
                key, value = struct.unpack(">HI", payload[at:at + 6])
                if key == 4:
                    self.stream_window += value - self.initial
                    self.initial = value
            self.reply(frame(SETTINGS, ACK, 0))
        elif kind == PING and not flags & ACK:
            self.reply(frame(PING, ACK, 0, payload))
        elif kind == WINDOW_UPDATE:
            grant = struct.unpack(">I", payload)[0] & 0x7fffffff
            if ident == 0:
                self.send_window += grant
            elif ident == 1:
                self.stream_window += grant
        elif kind == HEADERS:
            self.count("answers " + status_of(payload))
        elif kind == RST_STREAM:
            code = struct.unpack(">I", payload)[0]
            self.count(f"streams reset by the server, {ERRORS.get(code, code)}")
        elif kind == GOAWAY:
            code = struct.unpack(">I", payload[4:8])[0]
            self.seen[f"connections sent GOAWAY {ERRORS.get(code, code)}"] = 1

    def reply(self, data):
        """Answers a frame of the server's: between two units, or at once
        while the load holds its connections."""
        self.out += data
        if self.holding and self.at % self.unit == 0:
            del self.out[:self.send(self.out)]

    def report(self, out):
        for what, n in self.seen.items():
            out[what] = out.get(what, 0) + n
        done = "connections that sent all" if self.at == len(self.body) and not self.out else "connections cut short"
        out[done] = out.get(done, 0) + 1
        out["connections still open"] = out.get("connections still open", 0) + (0 if self.closed else 1)


def flood(count, head, body, unit, cost=0):
    body = memoryview(body)
    return [Flood(s, head, body, unit, cost) for s in connect_all(count)]


def open_post():
    """A POST stream (1) left open, without content-length."""
    return frame(HEADERS, END_HEADERS, 1, request_block(None))


def repeated(unit, size):
    """`unit` repeated to about `size` bytes (once at least)."""
    return unit * max(1, size // len(unit))


def rows_body(size):
    """A sharpe_ratio request of exactly `size` bytes: rows of
    {"close":1xx.xx}, the last price padded with zeros to the length."""
    head, tail = b'{"task":"forecast","model":"sharpe_ratio","symbol":"X","data":[', b"]}"
    rows, length = [], len(head) + len(tail) - 1
    while True:
        row = b'{"close":%.2f}' % (100 + len(rows) * 7919 % 5000 / 100)
        if length + len(row) + 1 > size:
            break
        rows.append(row)
        length += len(row) + 1
    rows[-1] = rows[-1][:-1] + b"0" * (size - length) + b"}"
    return head + b",".join(rows) + tail


CHUNKED_HEAD = b"POST /auth/register HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" \
               b"Transfer-Encoding: chunked\r\n\r\n"


def build(load, args):
    if load == "h1-chunked":
        count = int(args[0])
        chunk = b"10000\r\n" + b"x" * 65536 + b"\r\n"
        last = b"ffff\r\n" + b"x" * 65535 + b"\r\n"  # 2 MiB - 1 in all
        return [H1(s, [CHUNKED_HEAD] + [chunk] * 31 + [last]) for s in connect_all(count)]
    if load == "h1-declared":
        count, length, send = int(args[0]), int(args[1]), int(args[2])
        head = (f"POST /auth/register HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                f"Content-Length: {length}\r\n\r\n").encode()
        return [H1(s, [head, body_bytes(send)]) for s in connect_all(count)]
    if load == "h1-chunked-headers":
        return [H1(s, [CHUNKED_HEAD]) for s in connect_all(int(args[0]))]
    if load == "h1-header-block":
        block = header_block(int(args[1]))
        return [H1(s, [block]) for s in connect_all(int(args[0]))]
    if load == "h2-open":
        return [H2(s, 1, lambda n: request_block(None), b"", False) for s in connect_all(int(args[0]))]
    if load == "h2-upload":
        count, streams, size = int(args[0]), int(args[1]), int(args[2])
        declared, finish = args[3] == "declared", args[4] == "finish"
        body = memoryview(body_bytes(size))[:size if finish else size - 1]
        block = request_block(size if declared else None)
        return [H2(s, streams, lambda n: block, body, finish) for s in connect_all(count)]
    if load == "h2-trickle":
        count, streams, length, send = (int(a) for a in args[:4])
        block = request_block(length)
        return [H2(s, streams, lambda n: block, body_bytes(send), False) for s in connect_all(count)]
    if load == "h2-headers":
        count, streams = int(args[0]), int(args[1])
        blocks = (padded_block(True), padded_block(False))
        return [H2(s, streams, lambda n: blocks[min(n, 1)], b"", False) for s in connect_all(count)]
    if load == "h2-unknown-frame":
        unknown = frame(0xfa, 0, 0, bytes(4096))
        return [H2(s, 1, lambda n: request_block(None), b"", False, later=(unknown[:9], unknown[9:]))
                for s in connect_all(int(args[0]))]
    if load == "h2-window0":
        count, streams = int(args[0]), int(args[1])
        window = int(args[2]) if len(args) > 2 else 0
        block = catalog_block()
        return [H2(s, streams, lambda n: block, b"", True, window=window) for s in connect_all(count)]
    if load == "h1-predict":
        count, key, size = int(args[0]), args[1], int(args[2])
        head = (f"POST /predict HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                f"Authorization: Bearer {key}\r\nContent-Length: {size}\r\n\r\n").encode()
        body = rows_body(size)
        return [H1(s, [head, body]) for s in connect_all(count)]
    count = int(args[0])
    if load == "h2-hpack-refs":
        streams, refs = int(args[1]), PAD_INDEXED * int(args[2])
        first = request_block(100) + b"\x40\x01a\x00" + refs  # `a:` into the table, as entry 62
        body = b"".join(frame(HEADERS, END_HEADERS, 2 * n + 1, request_block(100) + refs) for n in range(1, streams))
        return flood(count, frame(HEADERS, END_HEADERS, 1, first), body, len(body) // max(1, streams - 1))
    if load == "h2-rapid-reset":
        streams, block = int(args[1]), catalog_block()
        body = b"".join(frame(HEADERS, END_STREAM | END_HEADERS, n, block) + frame(RST_STREAM, 0, n, struct.pack(">I", CANCEL))
                        for n in range(1, 2 * streams, 2))
        return flood(count, b"", body, len(body) // streams)
    size = int(args[1])
    if load == "h2-empty-data":
        empty = frame(DATA, 0, 1)
        return flood(count, open_post(), repeated(empty, size), len(empty))
    if load == "h2-padded-data":
        padded = frame(DATA, PADDED, 1, bytes([255]) + b"x" + bytes(255))
        return flood(count, open_post(), repeated(padded, size), len(padded), cost=len(padded) - 9)
    if load == "h2-continuation":
        block = request_block(None) + b"\x00" + hpack_integer(len(PAD_NAME), 7, 0) + PAD_NAME
        block += hpack_integer(len(PAD_VALUE), 7, 0) + PAD_VALUE

        def fragmented(ident):
            last = len(block) - 1
            return frame(HEADERS, 0, ident, block[:1]) + b"".join(
                frame(CONTINUATION, END_HEADERS if at == last else 0, ident, block[at:at + 1]) for at in range(1, len(block)))
        streams = max(1, size // len(fragmented(1)))
        body = b"".join(fragmented(2 * n + 1) for n in range(streams))
        return flood(count, b"", body, len(body) // streams)
    if load == "h2-priority":
        def priority(n):  # stream 3 + 2n made to hang from the next one, every other time exclusively
            parent = 3 + 2 * ((n + 1) % 100) | (0x80000000 if n % 2 else 0)
            return frame(PRIORITY, 0, 3 + 2 * (n % 100), struct.pack(">IB", parent, 15))
        return flood(count, open_post(), repeated(b"".join(priority(n) for n in range(100)), size), len(priority(0)))
    if load == "h2-window-update":
        pair = frame(WINDOW_UPDATE, 0, 0, struct.pack(">I", 1)) + frame(WINDOW_UPDATE, 0, 1, struct.pack(">I", 1))
        return flood(count, open_post(), repeated(pair, size), len(pair) // 2)
    sys.exit(f"body_budget.py: unknown load {load}")


def loads():
    """The loads of the command line, as (name, arguments)."""
    words, found = sys.argv[2:], []
    while words:
        group = words[:words.index("+")] if "+" in words else words
        found.append((group[0], group[1:]))
        words = words[len(group) + 1:]
    return found


def run(conns, until):
    """Serves the connections until `until(now, idle_since)` says so."""
    selector = selectors.DefaultSelector()
    masks = {}
    for c in conns:
        masks[c] = selectors.EVENT_READ | selectors.EVENT_WRITE
        selector.register(c.sock, masks[c], c)
    last_progress = last_sent = time.monotonic()
    while True:
        now = time.monotonic()
        if until(now, last_progress):
            break
        for key, events in selector.select(timeout=0.1):
            c = key.data
            moved = 0
            if events & selectors.EVENT_READ:
                moved += c.on_read(now)
            if events & selectors.EVENT_WRITE and not c.closed:
                sent = c.on_write(now)
                if sent:
                    moved, last_sent = moved + sent, now
            if moved:
                last_progress = now
        for c in conns:
            if c.closed and c in masks:
                selector.unregister(c.sock)
                del masks[c]
                continue
            if c not in masks:
                continue
            mask = selectors.EVENT_READ | (selectors.EVENT_WRITE if c.wants_write() else 0)
            if mask != masks[c]:
                selector.modify(c.sock, mask, c)
                masks[c] = mask
    return selector, last_sent


def main():
    started = time.monotonic()
    conns, finishing, longest, stall = [], False, LONGEST, STALL
    for load, args in loads():
        conns += build(load, args)
        # Requests sent whole wait for their answers.
        whole = (load == "h2-upload" and args[4] == "finish") or (load == "h1-declared" and args[1] == args[2])
        finishing = finishing or whole or load == "h1-predict"
        if load == "h1-predict" or conns and isinstance(conns[-1], Flood):
            longest = FLOOD_LONGEST
        if load == "h1-predict":  # the server may think over the rows for a while before it answers
            stall = FLOOD_LONGEST
    print(f"opened after {time.monotonic() - started:.2f} s", flush=True)

    def ready(now, last_progress):
        if now - started > longest or now - last_progress > stall:
            return True
        if finishing:
            return all(c.closed or c.answered() for c in conns)
        return all(c.closed or (c.settled() and not c.wants_write()) for c in conns) and now - last_progress > 0.2

    selector, last_sent = run(conns, ready)
    now = time.monotonic()
    print(f"ready after {now - started:.2f} s, {now - last_sent:.2f} s after its last byte", flush=True)
    # Held as they are (answers still read) until standard input closes.
    for c in conns:
        c.holding = True
    stdin = sys.stdin.fileno()
    selector.register(stdin, selectors.EVENT_READ, None)
    done = [False]
    while not done[0]:
        for key, _ in selector.select(timeout=0.5):
            if key.data is None:
                if not sys.stdin.buffer.read1(4096):
                    done[0] = True
            else:
                key.data.on_read(time.monotonic())
                if key.data.closed:
                    selector.unregister(key.data.sock)
    out = {"bytes sent": sum(c.sent for c in conns)}
    for c in conns:
        c.report(out)
        c.sock.close()
    for name in sorted(out):
        value = out[name]
        print(f"{name}: {value:.3f}" if isinstance(value, float) else f"{name}: {value}")


if __name__ == "__main__":
    try:
        main()
    except OSError as e:
        sys.exit(f"body_budget.py: {e} ({errno.errorcode.get(e.errno, '?')})")
