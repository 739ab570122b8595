#!/usr/bin/env python3
"""Average level (dB) of WAV files around a few frequencies, Welch-style (frames of 4096 samples,
Hann window, three neighbouring bins), left channel. Plain Python: no numpy on the machine.
  band_levels.py FILE.wav [FILE2.wav ...]              one column of levels per file
  band_levels.py --changes BEFORE AFTER [BEFORE AFTER]  one column of AFTER - BEFORE per pair
  band_levels.py --difference A B                      RMS of A, of B and of A - B, every channel
  band_levels.py --windows SECONDS A B                 per window: each channel's RMS of B against A (dB)"""
import math, struct, sys

FREQS = [40, 60, 100, 200, 400, 1000, 2000, 4000, 8000]
N = 4096


def samples(path):
    """Left channel of a RIFF WAV file (16-bit, 32-bit integer or 32-bit float) and its rate."""
    values, channels, rate = frames(path)
    return values[0::channels], rate


def frames(path):
    """Every sample of a RIFF WAV file (16-bit, 32-bit integer or 32-bit float), channels
    interleaved, scaled to -1..1; with the channel count and the rate."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(path + ": not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunk = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", chunk[:16])
        elif tag == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    kind, channels, rate, _, _, bits = fmt
    if kind == 0xFFFE:  # extensible: the sub-format's first two bytes give the kind
        kind = struct.unpack("<H", data[data.index(b"fmt ") + 8 + 24:][:2])[0]
    if kind == 3 and bits == 32:
        values, scale = struct.unpack("<%df" % (len(body) // 4), body), 1.0
    elif kind == 1 and bits == 16:
        values, scale = struct.unpack("<%dh" % (len(body) // 2), body), 32768.0
    elif kind == 1 and bits == 32:
        values, scale = struct.unpack("<%di" % (len(body) // 4), body), 2147483648.0
    else:
        raise SystemExit("%s: unsupported format %d/%d bits" % (path, kind, bits))
    return [v / scale for v in values], channels, rate


def level(x, rate, f):
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / N) for i in range(N)]
    centre = round(f * N / rate)
    total, count = 0.0, 0
    for start in range(0, len(x) - N, N):
        frame = [x[start + i] * window[i] for i in range(N)]
        for k in (centre - 1, centre, centre + 1):
            w = 2 * math.pi * k / N
            c = 2 * math.cos(w)
            s1 = s2 = 0.0
            for v in frame:
                s1, s2 = v + c * s1 - s2, s1
            total += s1 * s1 + s2 * s2 - c * s1 * s2
            count += 1
    return 10 * math.log10(total / max(count, 1) + 1e-30)


def rms(values):
    return math.sqrt(sum(v * v for v in values) / max(len(values), 1))


def difference(a_path, b_path):
    (a, a_channels, _), (b, b_channels, _) = frames(a_path), frames(b_path)
    if a_channels != b_channels:
        raise SystemExit("%d channels against %d" % (a_channels, b_channels))
    n = min(len(a), len(b))
    print("RMS %.6f (%s), %.6f (%s), difference RMS %.6f over %d frames" %
          (rms(a[:n]), a_path.split("/")[-1], rms(b[:n]), b_path.split("/")[-1],
           rms([x - y for x, y in zip(a[:n], b[:n])]), n // a_channels))


def windows(seconds, a_path, b_path):
    (a, channels, rate), (b, b_channels, _) = frames(a_path), frames(b_path)
    if channels != b_channels:
        raise SystemExit("%d channels against %d" % (channels, b_channels))
    size = int(seconds * rate) * channels
    print("from s  " + "  ".join("channel %d dB" % (c + 1) for c in range(channels)))
    for start in range(0, min(len(a), len(b)) - size + 1, size):
        gains = []
        for c in range(channels):
            ra, rb = rms(a[start + c:start + size:channels]), rms(b[start + c:start + size:channels])
            gains.append(20 * math.log10((rb + 1e-30) / (ra + 1e-30)))
        print("%6.1f  " % (start / channels / rate) + "  ".join("%+12.2f" % g for g in gains))


def main():
    args = sys.argv[1:]
    if args[:1] == ["--difference"] and len(args) == 3:
        difference(args[1], args[2])
        return
    if args[:1] == ["--windows"] and len(args) == 4:
        windows(float(args[1]), args[2], args[3])
        return
    changes = args[:1] == ["--changes"]
    files = args[1:] if changes else args
    data = [samples(p) for p in files]
    for p, (x, _) in zip(files, data):
        print("%s: %d samples, peak %.4f" % (p, len(x), max((abs(v) for v in x), default=0.0)))
    levels = [[level(x, rate, f) for f in FREQS] for x, rate in data]
    if changes:
        heads = ["%s -> %s" % (files[i].split("/")[-1], files[i + 1].split("/")[-1]) for i in range(0, len(files), 2)]
        columns = [[b - a for a, b in zip(levels[i], levels[i + 1])] for i in range(0, len(files), 2)]
    else:
        heads, columns = [p.split("/")[-1] for p in files], levels
    print("Hz     " + "  ".join("%24s" % h[:24] for h in heads))
    for row, f in enumerate(FREQS):
        print("%-6d " % f + "  ".join("%21.1f dB" % c[row] for c in columns))


main()
