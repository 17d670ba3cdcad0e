#!/usr/bin/python3
"""Reads the program's enciphered log files and prints one decoded line per record.

Record: 0xF0, N (2 bytes, big-endian), N bytes of payload (16-byte AES-256-GCM tag, then the ciphertext),
0xFE. Every record uses the same key, IV and additional data.

    read_log.py --key HEX --iv HEX --aad HEX FILE...
    read_log.py --installation installation.ini FILE...      (takes [log] key, iv and aad from the file)

By default each record's text is printed followed by a newline. With --json each record is printed as one
JSON object per line: {"file", "offset", "length" (N), "text"} - use it when texts may hold line breaks.
The exit status is 0 when every record of every file was read, 1 on the first bad record (wrong marker,
failed authentication, text that is not UTF-8) with a message on standard error, and 2 on bad arguments
or an unreadable file. A file cut inside its last record (a write that failed part-way, a process that
died while writing) is reported as a "torn tail", not as damage: every record before it is printed and
the status is 1. A torn record with whole records behind it (written after the failed one) is reported
as a "torn record" and reading goes on with the records behind it; the status is then 1 as well.
"""

import argparse
import configparser
import json
import sys

from cryptography.exceptions import InvalidTag
from cryptography.hazmat.primitives.ciphers.aead import AESGCM

START = 0xF0
END = 0xFE
TAG_SIZE = 16


class BadRecord(Exception):
    pass


def frame_at(data, offset):
    """(payload, next offset) of the record framed at `offset`, or None when no whole record starts there."""
    if offset + 3 > len(data) or data[offset] != START:
        return None
    length = int.from_bytes(data[offset + 1:offset + 3], "big")
    end = offset + 3 + length
    if end >= len(data) or data[end] != END or length < TAG_SIZE:
        return None
    return data[offset + 3:end], end + 1


def records(data, readable):
    """Yields (offset, payload) for each record of `data`, and (offset, None, resume) for a torn record:
    one cut short by a failed write, with whole records written behind it (`readable(payload)` says
    whether a payload deciphers). Raises BadRecord on a torn tail (the file ends inside its last record)
    and on corruption (anything else that is not a whole record)."""
    offset = 0
    while offset < len(data):
        if data[offset] != START:
            raise BadRecord("offset %d: start marker 0x%02x, expected 0xf0" % (offset, data[offset]))
        whole = frame_at(data, offset)
        if whole is not None:
            yield offset, whole[0], whole[1]
            offset = whole[1]
            continue
        length = int.from_bytes(data[offset + 1:offset + 3], "big") if offset + 3 <= len(data) else None
        end = len(data) if length is None else offset + 3 + length
        # A torn record is the first part of a record: the next one starts before its end would be.
        resume = None
        for candidate in range(offset + 1, min(end + 1, len(data))):
            later = frame_at(data, candidate)
            if later is not None and readable(later[0]):
                resume = candidate
                break
        if resume is not None:
            yield offset, None, resume
            offset = resume
        elif length is None:
            raise BadRecord("offset %d: torn tail: the file ends inside the record's length field" % offset)
        elif end >= len(data):
            raise BadRecord("offset %d: torn tail: the file ends after %d of the record's %d bytes"
                            % (offset, len(data) - offset, length + 4))
        elif data[end] != END:
            raise BadRecord("offset %d: end marker 0x%02x, expected 0xfe" % (offset, data[end]))
        else:
            raise BadRecord("offset %d: payload of %d bytes is shorter than the tag" % (offset, length))


def decode(cipher, iv, aad, payload, offset):
    tag, ciphertext = payload[:TAG_SIZE], payload[TAG_SIZE:]
    try:
        plain = cipher.decrypt(iv, ciphertext + tag, aad)
    except InvalidTag:
        raise BadRecord("offset %d: authentication failed" % offset)
    try:
        return plain.decode("utf-8")
    except UnicodeDecodeError as error:
        raise BadRecord("offset %d: text is not UTF-8 (%s)" % (offset, error))


def parameters(args):
    if args.installation:
        config = configparser.ConfigParser()
        if not config.read(args.installation, encoding="utf-8"):
            raise ValueError("cannot read %s" % args.installation)
        values = [config.get("log", name, fallback="").strip().strip('"') for name in ("key", "iv", "aad")]
    else:
        values = [args.key, args.iv, args.aad]
    if any(v is None for v in values):
        raise ValueError("give --key, --iv and --aad, or --installation")
    key, iv, aad = (bytes.fromhex(v) for v in values)
    if (len(key), len(iv), len(aad)) != (32, 12, 16):
        raise ValueError("key, iv and aad must be 32, 12 and 16 bytes")
    return key, iv, aad


def main():
    parser = argparse.ArgumentParser(description="Print the lines of enciphered log files, one per record.")
    parser.add_argument("files", nargs="+", metavar="FILE")
    parser.add_argument("--key", help="32-byte key, hex")
    parser.add_argument("--iv", help="12-byte IV, hex")
    parser.add_argument("--aad", help="16 bytes of additional data, hex")
    parser.add_argument("--installation", help="installation file with [log] key, iv and aad")
    parser.add_argument("--json", action="store_true", help="one JSON object per record")
    args = parser.parse_args()
    try:
        key, iv, aad = parameters(args)
    except ValueError as error:
        parser.error(str(error))
    cipher = AESGCM(key)

    def readable(payload):
        try:
            cipher.decrypt(iv, payload[TAG_SIZE:] + payload[:TAG_SIZE], aad)
            return True
        except InvalidTag:
            return False

    out = sys.stdout.buffer  # UTF-8 whatever the locale
    status = 0
    for path in args.files:
        try:
            with open(path, "rb") as handle:
                data = handle.read()
        except OSError as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            return 2
        try:
            for offset, payload, after in records(data, readable):
                if payload is None:
                    out.flush()
                    print("%s: offset %d: torn record: cut after %d bytes, reading on at offset %d"
                          % (path, offset, after - offset, after), file=sys.stderr)
                    status = 1
                    continue
                text = decode(cipher, iv, aad, payload, offset)
                if args.json:
                    line = json.dumps({"file": path, "offset": offset, "length": len(payload), "text": text},
                                      ensure_ascii=False)
                else:
                    line = text
                out.write(line.encode("utf-8") + b"\n")
        except BadRecord as error:
            out.flush()
            print("%s: %s" % (path, error), file=sys.stderr)
            return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
