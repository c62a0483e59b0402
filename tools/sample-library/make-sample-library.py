#!/usr/bin/python3
"""Builds the default sample library resources/Vantra3.mpl.

Sounds come from the FluidR3 General MIDI soundfont (Debian package
fluid-soundfont-gm, /usr/share/sounds/sf2/FluidR3_GM.sf2, by Frank Wen,
released under the MIT licence; see resources/Vantra3.mpl.txt), rendered
through FluidSynth (Debian package fluidsynth). Needs both packages and the
vantra-pack-samples tool of this build.

  tools/sample-library/make-sample-library.py BUILD_DIR [OUT.mpl]

The library holds three samples, 11025 Hz mono 16-bit:
  1 "Pipes": the Highland pipe chanter, low G to high A, tuned to the pipe
    scale on a low A of 480 Hz (just intervals: G 7/8, B 9/8, C# 5/4, D 4/3,
    E 3/2, F# 5/3, high G 7/4, high A 2), each note in the block that its
    staff position selects (twice the pitch index, plus one for a sharp; C and
    F are always sharp on the chanter, so both blocks hold C# and F#), and
    the drones (tenor drones an octave and bass drone two octaves below low A)
    in block 2. Every block is a seamless loop a whole number of cycles long.
  2 "Drums": the pipe-band snare: rudiment gracenotes in blocks 0-4 (flam,
    drag, open drag, four-stroke ruff, Swiss ruff), a rim click in block 5,
    taps at three accent levels in blocks 6-8, the roll in block 9 (looped)
    and the accented roll starts in blocks 10-11. A pipe band's snare is
    played hard and cuts through the pipes: every stroke is struck firmly
    (accents a few dB above a plain tap, not the soundfont's whole range
    of touch) and its crack is driven through a soft saturation, so that a
    plain tap stands above the chanter's level in the mix (in a band played
    at the sound panel's default volumes, the first 50 ms of a tap about
    4 dB over the chanter's RMS) while no block passes 0.9 of full scale.
  3 "Metronome": a wood-block click in block 5 (and block 8).
"""

import array
import math
import os
import struct
import subprocess
import sys
import tempfile

SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RENDER_RATE = 44100
RATE = 11025
LOW_A = 480.0

# Pipe notes: (blocks, ratio to low A). Staff pitch index p plays block 2p
# (2p + 1 when sharp).
CHANTER = [
    ((8,), 7 / 8),        # low G
    ((10,), 1.0),         # low A
    ((12,), 9 / 8),       # B
    ((14, 15), 5 / 4),    # C sharp
    ((16,), 4 / 3),       # D
    ((18,), 3 / 2),       # E
    ((20, 21), 5 / 3),    # F sharp
    ((22,), 7 / 4),       # high G
    ((24,), 2.0),         # high A
]
BAGPIPE_PROGRAM = 109     # General MIDI "Bag pipe" (0-based)
DRONE_PROGRAM = 109
SNARE = 38                # General MIDI percussion: acoustic snare
SIDE_STICK = 37
WOOD_BLOCK = 76           # hi wood block


# ---------------------------------------------------------------- MIDI files

def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def midi_file(events, end_seconds):
    """events: (seconds, bytes) pairs; 480 ticks a quarter at 120 bpm."""
    ticks_per_second = 960
    track = b""
    now = 0
    for seconds, data in sorted(events, key=lambda e: e[0]) + [(end_seconds, b"\xFF\x2F\x00")]:
        tick = int(round(seconds * ticks_per_second))
        track += vlq(tick - now) + data
        now = tick
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    return header + b"MTrk" + struct.pack(">I", len(track)) + track


def tone_events(program, note, bend_semitones, seconds, velocity=100):
    """A held note on channel 0, bent by up to two semitones."""
    bend = int(round(8192 + bend_semitones / 2.0 * 8192))
    bend = max(0, min(16383, bend))
    return [
        (0.0, bytes([0xB0, 101, 0])),   # registered parameter 0: bend range
        (0.0, bytes([0xB0, 100, 0])),
        (0.0, bytes([0xB0, 6, 2])),     # two semitones
        (0.0, bytes([0xB0, 38, 0])),
        (0.0, bytes([0xC0, program])),
        (0.0, bytes([0xB0, 7, 127])),
        (0.001, bytes([0xE0, bend & 0x7F, bend >> 7])),
        (0.01, bytes([0x90, note, velocity])),
        (seconds, bytes([0x80, note, 0])),
    ]


def hits(strokes):
    """Percussion strokes on channel 10: (seconds, key, velocity)."""
    events = []
    for seconds, key, velocity in strokes:
        events.append((seconds, bytes([0x99, key, velocity])))
        events.append((seconds + 0.05, bytes([0x89, key, 0])))
    return events


# ------------------------------------------------------------------- render

def render(events, seconds, work):
    mid = os.path.join(work, "in.mid")
    raw = os.path.join(work, "out.raw")
    with open(mid, "wb") as f:
        f.write(midi_file(events, seconds))
    subprocess.run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "0.5", "-r", str(RENDER_RATE),
                    "-T", "raw", "-O", "s16", "-E", "little", "-F", raw, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL)
    data = array.array("h")
    with open(raw, "rb") as f:
        data.frombytes(f.read())
    if sys.byteorder != "little":
        data.byteswap()
    return [(data[i] + data[i + 1]) / 65536.0 for i in range(0, len(data) - 1, 2)]


def fundamental(x, rate, expected, start, length):
    """The fundamental near `expected` Hz, by autocorrelation over candidate
    periods within two semitones, refined by a parabola through the peak."""
    seg = x[start:start + length]
    lo = int(rate / (expected * 1.13))
    hi = int(rate / (expected / 1.13)) + 2

    def corr(lag):
        return sum(seg[i] * seg[i + lag] for i in range(len(seg) - hi - 2))

    values = {lag: corr(lag) for lag in range(lo - 1, hi + 2)}
    best = max(range(lo, hi + 1), key=lambda lag: values[lag])
    a, b, c = values[best - 1], values[best], values[best + 1]
    shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
    return rate / (best + shift)


def resample(x, start, count, step):
    """count output samples at RATE from x (at RENDER_RATE) starting at input
    sample `start`, advancing `step` input samples per output sample, through
    a windowed-sinc low-pass at 4.8 kHz."""
    cutoff = 4800.0 / RENDER_RATE
    half = 48
    out = []
    for j in range(count):
        pos = start + j * step
        base = int(pos)
        acc = 0.0
        for k in range(base - half + 1, base + half + 1):
            t = pos - k
            w = 0.5 + 0.5 * math.cos(math.pi * t / half)
            arg = 2 * cutoff * t
            s = 1.0 if arg == 0 else math.sin(math.pi * arg) / (math.pi * arg)
            acc += x[k] * 2 * cutoff * s * w
        out.append(acc)
    return out


def loop_length(frequency, minimum):
    """Smallest whole number of cycles, of at least `minimum` samples, that is
    a whole number of samples at RATE (within a hundredth of a sample)."""
    cycles = 1
    while True:
        n = cycles * RATE / frequency
        if n >= minimum and abs(n - round(n)) < 0.01:
            return int(round(n))
        cycles += 1
        if cycles > 20000:
            return int(round(math.ceil(minimum * frequency / RATE) * RATE / frequency))


def tuned_loop(x, measured, target, seconds_in, minimum, fade=256):
    """A loop of `target` Hz cut from the steady part of x (whose pitch is
    `measured`), with its end cross-faded into the samples before its start."""
    n = loop_length(target, minimum)
    step = RENDER_RATE / RATE * measured / target
    start = seconds_in * RENDER_RATE
    body = resample(x, start - fade * step, n + fade, step)
    before, loop = body[:fade], body[fade:]
    for i in range(fade):
        w = (i + 1) / (fade + 1)
        loop[n - fade + i] = loop[n - fade + i] * (1 - w) + before[i] * w
    return loop


def one_shot(x, seconds, start=0.0):
    """A stroke: `seconds` of x from `start`, decimated, with a short fade-out."""
    n = int(seconds * RATE)
    out = resample(x, start * RENDER_RATE + 48, n, RENDER_RATE / RATE)
    fade = min(220, n)
    for i in range(fade):
        out[n - fade + i] *= 1 - (i + 1) / fade
    return out


def pcm(samples, scale):
    data = array.array("h", (max(-32768, min(32767, int(round(v * scale)))) for v in samples))
    if sys.byteorder != "little":
        data.byteswap()
    return data.tobytes()


def scaled_set(blocks, peak):
    """The blocks of one sample as PCM, scaled together so that their loudest
    peak is `peak` of full scale and their levels stay in proportion."""
    top = max(max(abs(v) for v in b) for b in blocks.values())
    scale = peak * 32767 / max(top, 1e-9)
    return {k: pcm(b, scale) for k, b in blocks.items()}


# ------------------------------------------------------------------ samples

def midi_note_and_bend(frequency):
    exact = 69 + 12 * math.log2(frequency / 440.0)
    note = int(round(exact))
    return note, exact - note


def chanter_blocks(work):
    blocks = {}
    for indexes, ratio in CHANTER:
        target = LOW_A * ratio
        note, bend = midi_note_and_bend(target)
        x = render(tone_events(BAGPIPE_PROGRAM, note, bend, 2.2), 2.5, work)
        measured = fundamental(x, RENDER_RATE, target, int(0.8 * RENDER_RATE), 4096)
        loop = tuned_loop(x, measured, target, 0.8, int(0.6 * RATE))
        for index in indexes:
            blocks[index] = loop
        print("  chanter %6.1f Hz: rendered %6.1f Hz, loop %d samples" % (target, measured, len(loop)))
    return blocks


def drone_block(work):
    """Two tenor drones (A an octave below low A) and the bass drone (two
    octaves below), mixed; the loop is a whole number of bass cycles."""
    parts = []
    for frequency, level in ((LOW_A / 2, 1.0), (LOW_A / 4, 0.9)):
        note, bend = midi_note_and_bend(frequency)
        x = render(tone_events(DRONE_PROGRAM, note, bend, 2.8), 3.0, work)
        measured = fundamental(x, RENDER_RATE, frequency, int(0.8 * RENDER_RATE), 8192)
        n = loop_length(LOW_A / 4, int(1.5 * RATE))
        step = RENDER_RATE / RATE * measured / frequency
        parts.append([s * level for s in resample(x, 0.8 * RENDER_RATE, n + 256, step)])
        print("  drone %6.1f Hz: rendered %6.1f Hz" % (frequency, measured))
    mixed = [a + b for a, b in zip(parts[0], parts[1])]
    n = len(mixed) - 256
    loop = mixed[:n]
    # mixed[n:] continues the sound past the loop's end: fading it into the
    # loop's start makes the jump back seamless.
    for i in range(256):
        w = (i + 1) / 257
        loop[i] = mixed[i] * w + mixed[n + i] * (1 - w)
    return loop


# How hard the snare's strokes are driven into the saturation: 1 is clean,
# 3 lifts a stroke's body by some 6 dB against its first peak.
SNARE_DRIVE = 3.0


def driven(blocks, drive):
    """The blocks through a tanh saturation, the loudest peak of them all
    taken as full drive, so that the strokes keep their order of loudness."""
    top = max(max(abs(v) for v in b) for b in blocks.values())
    return {k: [math.tanh(drive * v / top) for v in b] for k, b in blocks.items()}


def drum_blocks(work):
    soft, tap, medium, strong = 60, 100, 115, 127
    roll_stroke = 80
    roll_gap = 1 / 24.0
    designs = {
        0: ([(0.0, SNARE, soft)], 0.25),                                          # flam
        1: ([(0.0, SNARE, soft), (0.035, SNARE, soft)], 0.3),                     # drag
        2: ([(0.0, SNARE, soft), (0.07, SNARE, soft)], 0.33),                     # open drag
        3: ([(0.0, SNARE, soft), (0.03, SNARE, soft), (0.06, SNARE, soft)], 0.33),  # four-stroke ruff
        4: ([(0.0, SNARE, soft + 10), (0.035, SNARE, soft + 10)], 0.3),           # Swiss ruff
        5: ([(0.0, SIDE_STICK, medium)], 0.2),                                    # rim click
        6: ([(0.0, SNARE, tap)], 0.4),
        7: ([(0.0, SNARE, medium)], 0.4),
        8: ([(0.0, SNARE, strong)], 0.4),
        10: ([(0.0, SNARE, medium)] + [(roll_gap * i, SNARE, roll_stroke) for i in range(1, 6)], 6 * roll_gap),
        11: ([(0.0, SNARE, strong)] + [(roll_gap * i, SNARE, roll_stroke) for i in range(1, 6)], 6 * roll_gap),
    }
    blocks = {}
    for index, (strokes, seconds) in designs.items():
        x = render(hits([(0.1 + t, k, v) for t, k, v in strokes]), 0.1 + seconds + 0.6, work)
        blocks[index] = one_shot(x, seconds, 0.1)
    # The roll: a steady stream of strokes, cut to a whole number of strokes
    # from the middle so that it loops.
    x = render(hits([(0.1 + roll_gap * i, SNARE, roll_stroke) for i in range(40)]), 2.2, work)
    blocks[9] = one_shot(x, 12 * roll_gap, 0.1 + 12 * roll_gap)[:int(round(12 * roll_gap * RATE))]
    return driven(blocks, SNARE_DRIVE)


def metronome_blocks(work):
    x = render(hits([(0.1, WOOD_BLOCK, 110)]), 0.5, work)
    click = one_shot(x, 0.08, 0.1)
    return {5: click, 8: click}


def write_manifest(work, samples):
    lines = ["format\t%d\t1\t16" % RATE]
    for number, (type_word, description, blocks) in enumerate(samples, 1):
        lines.append("sample\t%s\t%s" % (type_word, description))
        for index, data in sorted(blocks.items()):
            name = "s%d_b%d.pcm" % (number, index)
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
            lines.append("block\t%d\t%s" % (index, name))
    path = os.path.join(work, "manifest.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return path


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..",
                                                             "resources", "Vantra3.mpl")
    packer = os.path.join(build, "tools", "vantra-pack-samples")
    if not os.path.exists(SOUNDFONT):
        sys.exit("missing %s: apt-get install fluid-soundfont-gm fluidsynth" % SOUNDFONT)
    with tempfile.TemporaryDirectory() as work:
        print("pipes")
        pipes = chanter_blocks(work)
        pipes[2] = drone_block(work)
        print("drums")
        drums = drum_blocks(work)
        print("metronome")
        metronome = metronome_blocks(work)
        samples = [
            ("Pipes", "Highland bagpipe (chanter and drones)", scaled_set(pipes, 0.7)),
            ("Drums", "Pipe band snare drum", scaled_set(drums, 0.9)),
            ("Metronome", "Metronome click", scaled_set(metronome, 0.6)),
        ]
        manifest = write_manifest(work, samples)
        subprocess.run([packer, manifest, out], check=True)


if __name__ == "__main__":
    main()
