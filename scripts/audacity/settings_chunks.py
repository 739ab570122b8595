#!/usr/bin/env python3
"""Writes the plug-in chunks Audacity keeps for an effect in its settings (pluginsettings.cfg: the
effect's CurrentSettings, FactoryDefaults and each UserPresets/NAME) into OUT_DIR, one file per
group named after it ("CurrentSettings.chunk", "UserPresets_NAME.chunk"), and prints the files.
EFFECT is a part of the effect's identifier (Audacity keys the groups by it, base64-encoded).
    settings_chunks.py PLUGINSETTINGS.cfg EFFECT OUT_DIR"""
import base64
import os
import re
import sys


def main():
    settings, effect, out_dir = sys.argv[1:4]
    group = None
    for line in open(settings, encoding="utf-8", errors="replace"):
        line = line.rstrip("\n")
        header = re.match(r"\[pluginsettings/base64\\:([^/\]]*)(/private/)?(.*)\]$", line)
        if header:
            key = header.group(1).replace("\\=", "=")
            name = base64.b64decode(key + "=" * (-len(key) % 4)).decode(errors="replace")
            group = header.group(3) if effect in name else None
        elif group and line.startswith("Chunk="):
            path = os.path.join(out_dir, re.sub(r"[^\w.-]", "_", group) + ".chunk")
            with open(path, "wb") as f:
                f.write(base64.b64decode(line[len("Chunk="):]))
            print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
