#!/usr/bin/env python3
"""Sends each argument to Audacity's scripting pipe (mod-script-pipe) as one command, prints the
answers and fails when one does not end in "BatchCommand finished: OK".
  pipe.py 'NewStereoTrack:' 'Noise: Type=White Amplitude=0.5' ...
An answer left in the pipe by an interrupted earlier reader is read and dropped first."""
import os, select, sys, time

TO = "/tmp/audacity_script_pipe.to.%d" % os.getuid()
FROM = "/tmp/audacity_script_pipe.from.%d" % os.getuid()


def answer(fd, seconds):
    data, end = b"", time.time() + seconds
    while time.time() < end:
        if select.select([fd], [], [], 0.2)[0]:
            chunk = os.read(fd, 65536)
            if not chunk:
                time.sleep(0.05)
            data += chunk
            if b"BatchCommand finished" in data and data.endswith(b"\n\n"):
                break
    return data.decode(errors="replace")


def main():
    # Audacity serves one writer until it closes its end: every command goes through one opening.
    fd = os.open(FROM, os.O_RDONLY | os.O_NONBLOCK)
    answer(fd, 0.5)
    failed = False
    with open(TO, "w") as to:
        for command in sys.argv[1:]:
            to.write(command + "\n")
            to.flush()
            text = answer(fd, 120)
            sys.stdout.write(text)
            failed = failed or "BatchCommand finished: OK" not in text
    os.close(fd)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
