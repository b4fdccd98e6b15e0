#!/usr/bin/env python3
"""Synthesises the twelve built-in sound effects, Sounds/Wave1.wav ..
Sounds/Wave12.wav in the folder given (the build folder, beside the game).
Uncompressed PCM at 11,025 Hz, 16-bit; the first is stereo, the others mono.
Some carry a "LIST" chunk (two also an "id3 " chunk, one of odd size with its
pad byte) before or after the samples, as recordings from sound editors do,
so the game's reader meets them in its own files too.
Standard library only; the same output on every run (fixed seeds).
Usage: make_sounds.py OUTPUT_FOLDER"""

import math
import os
import random
import struct
import sys

RATE = 11025


def envelope(t, attack, decay):
    """A quick rise and an exponential fall."""
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    return rise * math.exp(-t / decay)


def click(rng, length, pitch, decay):
    """A wooden knock: a damped tone with a little noise on the attack."""
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        tone = math.sin(2 * math.pi * pitch * t) + 0.4 * math.sin(2 * math.pi * pitch * 2.7 * t)
        noise = rng.uniform(-1, 1) * math.exp(-t / 0.004)
        out.append(0.6 * envelope(t, 0.0005, decay) * tone + 0.3 * noise)
    return out


def applause(rng, length, claps_per_second):
    """Many short noise bursts at random times, fading in and out."""
    total = int(length * RATE)
    out = [0.0] * total
    for _ in range(int(length * claps_per_second)):
        start = rng.randrange(total)
        gain = rng.uniform(0.1, 0.35)
        last = 0.0
        for i in range(min(int(0.03 * RATE), total - start)):
            # A first-order high-pass gives the clap its snap.
            noise = rng.uniform(-1, 1)
            sample = noise - 0.6 * last
            last = noise
            out[start + i] += gain * sample * math.exp(-i / (0.006 * RATE))
    fade = int(0.3 * RATE)
    for i in range(total):
        out[i] *= min(1.0, i / fade, (total - 1 - i) / fade)
    return out


def alarm(length, pitch, beeps_per_second):
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        on = (t * beeps_per_second) % 1.0 < 0.6
        out.append(0.5 * math.sin(2 * math.pi * pitch * t) if on else 0.0)
    return out


def sweep(length, start_pitch, end_pitch, rng=None, noise=0.0):
    """A slide from one pitch to another; with noise for a crumpling sound."""
    out = []
    phase = 0.0
    total = int(length * RATE)
    for i in range(total):
        f = start_pitch + (end_pitch - start_pitch) * i / total
        phase += 2 * math.pi * f / RATE
        sample = 0.5 * math.sin(phase)
        if rng:
            sample += noise * rng.uniform(-1, 1)
        out.append(sample * min(1.0, i / 100, (total - 1 - i) / 300))
    return out


def chime(length, pitches):
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        out.append(sum(math.sin(2 * math.pi * p * t) for p in pitches) / len(pitches) * 0.6 *
                   envelope(t, 0.002, length / 4))
    return out


def pcm16(samples):
    return b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)


def chunk(ident, body):
    padded = body + (b"\0" if len(body) % 2 else b"")
    return ident + struct.pack("<I", len(body)) + padded


def list_chunk(name):
    info = chunk(b"INAM", name.encode("ascii") + b"\0") + chunk(b"ISFT", b"Tesserama\0")
    return chunk(b"LIST", b"INFO" + info)


def id3_chunk(name):
    # A minimal ID3v2.3 tag with one title frame; an odd length on purpose.
    frame = b"\0" + name.encode("ascii")
    body = b"TIT2" + struct.pack(">I", len(frame)) + b"\0\0" + frame
    tag = b"ID3\x03\x00\x00" + bytes([0, 0, (len(body) >> 7) & 0x7F, len(body) & 0x7F]) + body
    if len(tag) % 2 == 0:
        tag += b"\0"  # ID3 padding
    return chunk(b"id3 ", tag)


def wave_file(channels, frames, extra_before=b"", extra_after=b""):
    data = pcm16(frames) if channels == 1 else b"".join(
        pcm16([left]) + pcm16([right]) for left, right in frames)
    block = 2 * channels
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * block, block, 16)
    body = b"WAVE" + chunk(b"fmt ", fmt) + extra_before + chunk(b"data", data) + extra_after
    return b"RIFF" + struct.pack("<I", len(body)) + body


def sounds():
    rng = random.Random(1966)
    knock = click(rng, 0.03, 900, 0.008)
    # Built-in sound n: (name, channels, samples, chunks before data, after).
    return [
        ("Piece locking", 2, [(s, 0.8 * s) for s in knock], b"", b""),
        ("Applauding", 1, applause(rng, 3.7, 90), list_chunk("Applauding"), b""),
        ("Timer expiring", 1, alarm(2.2, 1760, 4), b"", list_chunk("Timer expiring")),
        ("Tray opening", 1, sweep(0.2, 300, 900), b"", b""),
        ("Tray deleting", 1, sweep(0.7, 700, 120, rng, 0.25), list_chunk("Tray deleting"),
         id3_chunk("Tray deleting")),
        ("Ghost locking", 1, chime(0.4, [1318.5, 1975.5]), b"", b""),
        ("Applauding 2", 1, applause(rng, 1.7, 60), list_chunk("Applauding 2"), b""),
        ("Tray opening 2", 1, sweep(0.9, 200, 600, rng, 0.05), b"", b""),
        ("Tray closing 2", 1, sweep(0.9, 600, 200, rng, 0.05), b"", list_chunk("Tray closing 2")),
        ("Piece locking 2", 1, click(rng, 0.6, 420, 0.09), b"", list_chunk("Piece locking 2")),
        ("Piece locking 3", 1, click(rng, 0.8, 260, 0.15), id3_chunk("Piece locking 3"),
         list_chunk("Piece locking 3")),
        ("Piece locking 4", 1, click(rng, 0.3, 1200, 0.05), b"", b""),
    ]


def main():
    folder = os.path.join(sys.argv[1], "Sounds")
    os.makedirs(folder, exist_ok=True)
    for n, (_, channels, frames, before, after) in enumerate(sounds(), 1):
        path = os.path.join(folder, "Wave%d.wav" % n)
        data = wave_file(channels, frames, before, after)
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
