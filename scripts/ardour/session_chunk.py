#!/usr/bin/env python3
"""Writes the plug-in state Ardour saved in a session file for the processor NAME (the chunk it got
from the plug-in, base64 in the file) to OUT, for `vsthost chunk load PLUGIN OUT --bank`.
    session_chunk.py SESSION.ardour NAME OUT"""
import base64
import sys
import xml.etree.ElementTree as ET


def main():
    session, name, out = sys.argv[1:4]
    for processor in ET.parse(session).iter("Processor"):
        chunk = processor.find("lxvst/chunk")
        if processor.get("name") == name and chunk is not None:
            with open(out, "wb") as f:
                f.write(base64.b64decode(chunk.text))
            return 0
    print(f"no saved state of {name} in {session}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
