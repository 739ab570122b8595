#!/usr/bin/env python3
"""Asks a running Ardour one OSC query (e.g. /transport_speed, /transport_sample) and prints the
first argument of its answer; exits 1 when Ardour does not answer within two seconds. With TEXT,
sends ADDRESS with TEXT as its one string argument and waits for nothing (e.g. /access_action
Window/toggle-plugin-manager runs that action of Ardour's menus).
    osc_query.py PORT ADDRESS [TEXT]"""
import socket
import struct
import sys


def padded(text):
    data = text.encode() + b"\0"
    return data + b"\0" * (-len(data) % 4)


def read_string(data, at):
    end = data.index(b"\0", at)
    return data[at:end].decode(), (end + 4) & ~3


def arguments(data):
    """The address and arguments of one OSC message (bundles are opened)."""
    if data.startswith(b"#bundle\0"):
        size = struct.unpack(">i", data[16:20])[0]
        return arguments(data[20:20 + size])
    address, at = read_string(data, 0)
    tags, at = read_string(data, at)
    values = []
    for tag in tags[1:]:
        if tag in "if":
            values.append(struct.unpack(">" + tag, data[at:at + 4])[0])
            at += 4
        elif tag in "hd":
            values.append(struct.unpack(">" + ("q" if tag == "h" else "d"), data[at:at + 8])[0])
            at += 8
        elif tag == "s":
            value, at = read_string(data, at)
            values.append(value)
    return address, values


def main():
    port, address = int(sys.argv[1]), sys.argv[2]
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        if len(sys.argv) > 3:
            s.sendto(padded(address) + padded(",s") + padded(sys.argv[3]), ("127.0.0.1", port))
            return 0
        s.bind(("127.0.0.1", 0))
        s.settimeout(2.0)
        s.sendto(padded(address) + padded(","), ("127.0.0.1", port))
        try:
            while True:
                answer, values = arguments(s.recv(65536))
                if answer == address and values:
                    print(values[0])
                    return 0
        except (socket.timeout, ValueError, struct.error):
            return 1


if __name__ == "__main__":
    sys.exit(main())
