#!/usr/bin/env python3
"""Writes the SMS window's sounds into resources/Sound: 捌.wav (played before each message
goes out) and tc.wav (played for each message received).

Both are short 16-bit mono PCM WAV files at 22050 Hz, made of sine tones with a soft start and
end so that they do not click. The output is deterministic: running the script again gives the
same bytes.

Usage: gen_sounds.py [--out DIR]   (default: resources/Sound beside this repository's tools/)
"""

import argparse
import math
import os
import struct
import wave

RATE = 22050
AMPLITUDE = 0.45
FADE = 0.01  # seconds of fade in and out of every tone

# (frequency in Hz, seconds); a frequency of 0 is a pause.
SOUNDS = {
    # Sending: one short rising pair of tones.
    "捌.wav": [(880, 0.09), (0, 0.03), (1175, 0.12)],
    # Receiving: a three-note chime.
    "tc.wav": [(1319, 0.08), (0, 0.02), (1047, 0.08), (0, 0.02), (1568, 0.16)],
}


def samples(tones):
    for freq, seconds in tones:
        count = int(RATE * seconds)
        fade = int(RATE * FADE)
        for i in range(count):
            if freq == 0:
                yield 0
                continue
            envelope = min(1.0, i / fade, (count - 1 - i) / fade) if fade else 1.0
            value = AMPLITUDE * envelope * math.sin(2 * math.pi * freq * i / RATE)
            yield int(round(value * 32767))


def write(path, tones):
    frames = b"".join(struct.pack("<h", s) for s in samples(tones))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.join(here, "..", "..", "resources", "Sound")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=default_out)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, tones in SOUNDS.items():
        path = os.path.join(args.out, name)
        write(path, tones)
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()
