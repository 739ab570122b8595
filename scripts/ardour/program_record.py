#!/usr/bin/env python3
"""Prints the first program a plug-in chunk holds (a program chunk, or a bank chunk's current
program as the editors load into it), one stored value a line, exactly as stored: the reverb's
parameters as their XML text, the equalizer's as the bits of each float. Two chunks' lines differ
where their programs are not the same bit for bit. PROGRAM picks another of an equalizer bank's
programs (0 is the first).
    program_record.py CHUNK [PROGRAM]"""
import re
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    if data.startswith(b"<"):  # the reverb: <Preset> ... <Name Value="text" /> ... </Preset>
        preset = re.search(rb"<Preset .*?</Preset>", data, re.S).group(0).decode()
        for name, value in re.findall(r'<(\w[\w-]*) Value="([^"]*)"', preset):
            print(name, value)
        print("name", re.search(r"<PresetName>(.*?)</PresetName>", preset).group(1))
        return 0
    # The equalizer: a GPFCAPre record (its name) and one GPFCAPar record per parameter: index, size, value.
    start = data.index(b"GPFCAPre")
    for _ in range(int(sys.argv[2]) if len(sys.argv) > 2 else 0):
        start = data.index(b"GPFCAPre", start + 8)
    size = struct.unpack(">I", data[start + 8:start + 12])[0]
    record = data[start:start + 12 + size]
    name = record[40:record.index(b"\0", 40)]
    print("name", name.decode("latin-1"))
    at = record.find(b"GPFCAPar")
    while at >= 0:
        index, value = struct.unpack(">I4x4s", record[at + 24:at + 36])
        print(index, value.hex(), struct.unpack(">f", value)[0])
        at = record.find(b"GPFCAPar", at + 8)
    return 0


if __name__ == "__main__":
    sys.exit(main())
