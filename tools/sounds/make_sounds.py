#!/usr/bin/env python3
"""Synthesises the game's sounds and the audio test clips as 16-bit mono WAV files.

Everything is computed from fixed formulas and a seeded noise generator, so running the
script again writes byte-identical files; commit its output together with any change here.

    python3 tools/sounds/make_sounds.py [--root DIR]

DIR is the repository root (default: two folders above this script). Written:
    assets/sounds/fx/{hit,break,heal,launch,kill}.wav   effects
    assets/sounds/ui/click.wav                     interface click
    assets/sounds/music/theme.wav                  an 8 s music loop (120 bpm, 4 bars)
    tests/data/audio/Sound/...                    short clips for the audio tests
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050


def clamp(x):
    return max(-1.0, min(1.0, x))


def write_wav(path, samples, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", int(round(clamp(s) * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)


def seconds(duration):
    return int(round(duration * RATE))


def envelope(i, n, attack=0.005, release=0.02):
    """Linear attack and release so no clip starts or ends with a click."""
    a = max(1, seconds(attack))
    r = max(1, seconds(release))
    if i < a:
        return i / a
    if i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def hit():
    # A dull thud: a falling low sine under a short burst of noise.
    rnd = random.Random(11)
    n = seconds(0.18)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 140.0 - 260.0 * t
        phase += 2 * math.pi * freq / RATE
        body = math.sin(phase) * math.exp(-t * 22)
        noise = (rnd.random() * 2 - 1) * math.exp(-t * 60)
        out.append(0.8 * body + 0.35 * noise)
    out = [s * envelope(i, n, 0.001, 0.01) for i, s in enumerate(out)]
    peak = max(abs(s) for s in out)
    return [0.85 * s / peak for s in out]  # the two parts together would clip


def kill():
    # An enemy knocked out: a sharp knock, then a squashed two-step fall in pitch.
    rnd = random.Random(23)
    n = seconds(0.34)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        freq = 520.0 if t < 0.09 else 260.0 - 300.0 * (t - 0.09)
        phase += 2 * math.pi * freq / RATE
        square = 1.0 if math.sin(phase) >= 0 else -1.0
        tone_part = (0.55 * math.sin(phase) + 0.2 * square) * math.exp(-t * 7)
        knock = (rnd.random() * 2 - 1) * math.exp(-t * 90)
        out.append(tone_part + 0.6 * knock)
    out = [s * envelope(i, n, 0.001, 0.03) for i, s in enumerate(out)]
    peak = max(abs(s) for s in out)
    return [0.8 * s / peak for s in out]


def crash():
    # Splintering: noise cracks at fixed moments, each decaying fast, over a low rumble.
    rnd = random.Random(23)
    n = seconds(0.38)
    cracks = [0.0, 0.045, 0.09, 0.16, 0.23]
    out = []
    low = 0.0
    for i in range(n):
        t = i / RATE
        white = rnd.random() * 2 - 1
        low += 0.08 * (white - low)  # a one-pole low-pass gives the rumble
        crack = sum(math.exp(-(t - c) * 70) for c in cracks if t >= c)
        out.append(0.45 * white * min(1.0, crack) + 0.9 * low * math.exp(-t * 6))
    return [s * envelope(i, n, 0.001, 0.04) for i, s in enumerate(out)]


def heal():
    # A rising major arpeggio of soft sines.
    notes = [523.25, 659.25, 783.99, 1046.5]
    step = 0.09
    n = seconds(step * len(notes) + 0.15)
    out = [0.0] * n
    for k, f in enumerate(notes):
        start = seconds(k * step)
        length = seconds(0.22)
        for j in range(length):
            if start + j >= n:
                break
            t = j / RATE
            out[start + j] += 0.35 * math.sin(2 * math.pi * f * t) * math.exp(-t * 9) * envelope(j, length)
    return out


def launch():
    # A whoosh: noise through a resonator whose pitch sweeps up, swelling and fading.
    rnd = random.Random(37)
    n = seconds(0.32)
    out = []
    y1 = y2 = 0.0
    for i in range(n):
        t = i / RATE
        f = 300.0 + 2400.0 * (t / 0.32)
        r = 0.97
        w = 2 * math.pi * f / RATE
        x = rnd.random() * 2 - 1
        y = x * (1 - r) + 2 * r * math.cos(w) * y1 - r * r * y2
        y2, y1 = y1, y
        swell = math.sin(math.pi * t / 0.32)
        out.append(6.0 * y * swell)
    peak = max(abs(s) for s in out)
    return [0.8 * s / peak for s in out]


def click():
    # A 35 ms blip for buttons.
    n = seconds(0.035)
    return [0.6 * math.sin(2 * math.pi * 1320.0 * i / RATE) * math.exp(-i / RATE * 90) * envelope(i, n, 0.001, 0.008)
            for i in range(n)]


def triangle(phase):
    p = (phase / (2 * math.pi)) % 1.0
    return 4 * abs(p - 0.5) - 1


def theme():
    # Four bars at 120 bpm in A minor: a bass line of eighths and a triangle-wave melody.
    # Every note ends inside the loop, so the last sample leads smoothly into the first.
    beat = 0.5
    n = seconds(16 * beat)
    out = [0.0] * n

    def note(start_beat, beats, freq, gain, wave_fn):
        start = seconds(start_beat * beat)
        length = seconds(beats * beat)
        for j in range(length):
            if start + j >= n:
                break
            t = j / RATE
            out[start + j] += gain * wave_fn(2 * math.pi * freq * t) * envelope(j, length, 0.004, 0.03)

    roots = [110.0, 87.31, 130.81, 98.0]  # A2 F2 C3 G2
    for bar, root in enumerate(roots):
        for e in range(8):
            f = root * (2 if e % 4 == 3 else 1)
            note(bar * 4 + e * 0.5, 0.45, f, 0.28, math.sin)
    melody = [
        (0, 1, 440.0), (1, 0.5, 523.25), (1.5, 0.5, 587.33), (2, 1.5, 659.25), (3.5, 0.5, 587.33),
        (4, 1, 523.25), (5, 1, 440.0), (6, 2, 349.23),
        (8, 1, 392.0), (9, 0.5, 523.25), (9.5, 0.5, 659.25), (10, 2, 783.99),
        (12, 1, 739.99), (13, 1, 659.25), (14, 1.5, 587.33), (15.5, 0.5, 493.88),
    ]
    for start, beats, f in melody:
        note(start, beats * 0.95, f, 0.22, triangle)
    # Off-beat hats from seeded noise keep the loop moving.
    rnd = random.Random(5)
    for k in range(16):
        start = seconds((k + 0.5) * beat)
        length = seconds(0.05)
        for j in range(length):
            out[start + j] += 0.08 * (rnd.random() * 2 - 1) * math.exp(-j / RATE * 80)
    peak = max(abs(s) for s in out)
    return [0.85 * s / peak for s in out]


def tone(duration, freq):
    n = seconds(duration)
    return [0.5 * math.sin(2 * math.pi * freq * i / RATE) * envelope(i, n) for i in range(n)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = parser.parse_args()
    sounds = os.path.join(args.root, "assets", "sounds")
    write_wav(os.path.join(sounds, "fx", "hit.wav"), hit())
    write_wav(os.path.join(sounds, "fx", "break.wav"), crash())
    write_wav(os.path.join(sounds, "fx", "heal.wav"), heal())
    write_wav(os.path.join(sounds, "fx", "launch.wav"), launch())
    write_wav(os.path.join(sounds, "fx", "kill.wav"), kill())
    write_wav(os.path.join(sounds, "ui", "click.wav"), click())
    write_wav(os.path.join(sounds, "music", "theme.wav"), theme())

    test = os.path.join(args.root, "tests", "data", "audio", "Sound")
    write_wav(os.path.join(test, "Fx", "Tick.wav"), tone(0.04, 880.0))
    write_wav(os.path.join(test, "Ui", "Tick.wav"), tone(0.04, 1760.0))
    write_wav(os.path.join(test, "Music", "Tone.wav"), tone(4.0, 220.0))
    broken = os.path.join(test, "Fx", "Broken.wav")
    with open(broken, "wb") as f:
        f.write(b"RIFF\x10\x00\x00\x00WAVEnot a sound at all")


if __name__ == "__main__":
    main()
