#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Tessvan developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the game's sounds and music: data/sound/{Eat,death,gameover,pass}.wav (16-bit
# mono PCM, synthesised here) and data/music/music.mid (a looping General MIDI tune).
# Run again from the repository root with `python3 tools/gen_audio.py` (or give the
# data directory as the one argument); the output is the same on every run.
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2 * math.pi


# --- sound synthesis -----------------------------------------------------------------

def blank(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buf, start_s, samples, gain=1.0, wrap=False):
    """Adds samples into buf from start_s seconds; wrap carries the overflow to the start."""
    start = int(round(start_s * RATE))
    n = len(buf)
    for i, v in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v * gain


def note_freq(name):
    """'C5', 'F#4', 'Bb3' -> Hz (A4 = 440)."""
    return 440.0 * 2 ** ((midi_number(name) - 69) / 12)


def midi_number(name):
    steps = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
    pitch = steps[name[0]]
    rest = name[1:]
    while rest and rest[0] in '#b':
        pitch += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


def envelope(t, length, attack, tau, release):
    """Quick attack, exponential decay, and a release that reaches zero at length."""
    if t < 0 or t >= length:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return a * r * math.exp(-t / tau)


def partial_tone(freq, length, partials, attack=0.004, tau=0.3, release=0.02, vibrato=(0, 0)):
    """A sum of harmonics: partials = [(multiple, level, decay seconds or None)]."""
    rate_hz, depth = vibrato
    out = []
    phase = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = freq * (1 + depth * math.sin(TWO_PI * rate_hz * t)) if depth else freq
        phase += TWO_PI * f / RATE
        v = 0.0
        for mult, level, decay in partials:
            amp = level * (math.exp(-t / decay) if decay else 1.0)
            v += amp * math.sin(mult * phase)
        out.append(v * envelope(t, length, attack, tau, release))
    return out


def sweep_tone(f0, f1, length, partials, attack=0.003, tau=0.1, release=0.01):
    """A tone gliding exponentially from f0 to f1."""
    out = []
    phase = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = f0 * (f1 / f0) ** (t / length)
        phase += TWO_PI * f / RATE
        v = sum(level * math.sin(mult * phase) for mult, level in partials)
        out.append(v * envelope(t, length, attack, tau, release))
    return out


def noise(length, rng, cutoff0, cutoff1, attack=0.002, tau=0.1, release=0.01, highpass=False):
    """White noise through a one-pole filter whose cutoff glides from cutoff0 to cutoff1."""
    out = []
    low = 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        cutoff = cutoff0 * (cutoff1 / cutoff0) ** (t / length)
        k = 1 - math.exp(-TWO_PI * cutoff / RATE)
        x = rng.uniform(-1, 1)
        low += k * (x - low)
        v = x - low if highpass else low
        out.append(v * envelope(t, length, attack, tau, release))
    return out


def fade_out(buf, seconds):
    n = int(seconds * RATE)
    for i in range(n):
        buf[len(buf) - n + i] *= (n - 1 - i) / n


def write_wav(path, buf, peak):
    """Scales buf so its loudest sample is peak of full scale; 16-bit mono."""
    top = max(abs(v) for v in buf) or 1.0
    scale = peak * 32767 / top
    data = b''.join(struct.pack('<h', int(round(v * scale))) for v in buf)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


BELL = [(1, 1.0, None), (2, 0.45, 0.12), (3, 0.2, 0.06), (4, 0.12, 0.04)]
EPIANO = [(1, 1.0, None), (2, 0.4, 0.35), (3, 0.12, 0.15)]
SOFT_SQUARE = [(1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05)]


def make_eat(rng):
    """A short bright bite: a click, an upward blip and a little ding (about 120 ms)."""
    buf = blank(0.12)
    mix_into(buf, 0.0, noise(0.012, rng, 4000, 2500, tau=0.004, release=0.004, highpass=True), 0.5)
    mix_into(buf, 0.0, sweep_tone(520, 1250, 0.07, SOFT_SQUARE, tau=0.05, release=0.01), 0.8)
    mix_into(buf, 0.045, partial_tone(1760, 0.075, BELL, attack=0.002, tau=0.03, release=0.01), 0.6)
    fade_out(buf, 0.008)
    return buf


def make_death(rng):
    """A falling crash: a warbling tone sliding down over a crash of noise and a thud (0.8 s)."""
    buf = blank(0.8)
    fall = []
    phase = 0.0
    for i in range(int(0.75 * RATE)):
        t = i / RATE
        f = 900 * (70 / 900) ** (t / 0.75) * (1 + 0.04 * math.sin(TWO_PI * 16 * t))
        phase += TWO_PI * f / RATE
        v = math.sin(phase) + 0.35 * math.sin(2 * phase) + 0.15 * math.sin(3 * phase)
        fall.append(v * envelope(t, 0.75, 0.005, 0.4, 0.05))
    mix_into(buf, 0.0, fall, 0.55)
    mix_into(buf, 0.0, noise(0.7, rng, 6000, 250, tau=0.16, release=0.05), 1.6)
    mix_into(buf, 0.0, sweep_tone(110, 45, 0.3, [(1, 1.0), (2, 0.2)], tau=0.1, release=0.05), 0.8)
    fade_out(buf, 0.03)
    return buf


def make_gameover():
    """A sad cadence in A minor: Dm, E7, then a long Am with a slow vibrato (about 2.1 s)."""
    buf = blank(2.15)
    beat = 0.3

    def play(name, start, length, gain, vib=(0, 0)):
        mix_into(buf, start, partial_tone(note_freq(name), length, EPIANO, attack=0.008, tau=0.9,
                                          release=0.08, vibrato=vib), gain)

    # Dm: bass, chord, melody D5 then C5
    play('D3', 0, 2 * beat, 0.5)
    for n in ('F4', 'A4'):
        play(n, 0, 2 * beat, 0.22)
    play('D5', 0, beat, 0.45)
    play('C5', beat, beat, 0.42)
    # E7 in a low voicing: melody B4 then G#4
    play('E3', 2 * beat, 2 * beat, 0.5)
    for n in ('G#3', 'D4'):
        play(n, 2 * beat, 2 * beat, 0.22)
    play('B4', 2 * beat, beat, 0.42)
    play('G#4', 3 * beat, beat, 0.4)
    # Am, held and fading
    end = 2.15 - 4 * beat
    play('A2', 4 * beat, end, 0.5)
    for n in ('C4', 'E4'):
        play(n, 4 * beat, end, 0.2)
    play('A4', 4 * beat, end, 0.5, vib=(4.5, 0.006))
    fade_out(buf, 0.1)
    return buf


def make_pass(rng):
    """A cheerful phrase over C and G7 that loops seamlessly (1.6 s).

    Everything is rendered into a circular buffer, so the tails of the last notes ring on
    into the first ones and the end joins the start without a step."""
    eighth = 0.2
    buf = blank(8 * eighth)
    melody = ['E5', 'G5', 'C6', 'G5', 'D5', 'F5', 'B5', 'G5']
    for i, name in enumerate(melody):
        mix_into(buf, i * eighth, partial_tone(note_freq(name), 0.45, BELL, attack=0.003, tau=0.18,
                                               release=0.05), 0.5, wrap=True)
    for start, name in ((0.0, 'C3'), (4 * eighth, 'G2')):
        mix_into(buf, start, partial_tone(note_freq(name), 0.78, EPIANO, attack=0.006, tau=0.5,
                                          release=0.06), 0.45, wrap=True)
    chords = [(1, ('C4', 'E4', 'G4')), (3, ('C4', 'E4', 'G4')), (5, ('B3', 'D4', 'F4')), (7, ('B3', 'D4', 'F4'))]
    for step, names in chords:
        for name in names:
            mix_into(buf, step * eighth, partial_tone(note_freq(name), 0.16, EPIANO, attack=0.004, tau=0.12,
                                                      release=0.03), 0.13, wrap=True)
    for i in range(8):
        level = 0.16 if i % 2 else 0.1
        mix_into(buf, i * eighth, noise(0.05, rng, 7000, 7000, attack=0.001, tau=0.015, release=0.01,
                                        highpass=True), level, wrap=True)
    # Start the file at the zero crossing just before the first beat, so the first play
    # starts without a step too; the loop point stays continuous.
    for i in range(len(buf) - 1, len(buf) - int(0.02 * RATE), -1):
        if (buf[i - 1] < 0) != (buf[i] < 0):
            cut = i if abs(buf[i]) <= abs(buf[i - 1]) else i - 1
            return buf[cut:] + buf[:cut]
    return buf


# --- the music -------------------------------------------------------------------------

PPQ = 480
EIGHTH = PPQ // 2
BAR = 4 * PPQ
BPM = 132


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel=None):
        self.events = []  # (tick, order, bytes): offs before ons at the same tick
        self.channel = channel
        self.meta(0, 0x03, name.encode('ascii'))

    def meta(self, tick, kind, data):
        self.events.append((tick, 0, bytes([0xFF, kind]) + vlq(len(data)) + data))

    def control(self, tick, number, value):
        self.events.append((tick, 1, bytes([0xB0 | self.channel, number, value])))

    def program(self, tick, number):
        self.events.append((tick, 1, bytes([0xC0 | self.channel, number])))

    def note(self, tick, length, key, velocity):
        self.events.append((tick, 3, bytes([0x90 | self.channel, key, velocity])))
        self.events.append((tick + length, 2, bytes([0x80 | self.channel, key, 0])))

    def chunk(self, end):
        if self.channel is not None:
            self.control(end, 123, 0)  # all notes off where the song loops
        body = b''
        last = 0
        for tick, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            assert tick <= end, 'an event after the end of the song'
            body += vlq(tick - last) + data
            last = tick
        body += vlq(end - last) + b'\xff\x2f\x00'
        return b'MTrk' + struct.pack('>I', len(body)) + body


# Chords by bar: one name a bar, or two names for half a bar each.
CHORD_TONES = {
    'C': ('C', 'E', 'G'), 'Dm': ('D', 'F', 'A'), 'Em': ('E', 'G', 'B'), 'F': ('F', 'A', 'C'),
    'G': ('G', 'B', 'D'), 'G7': ('G', 'B', 'F'), 'Am': ('A', 'C', 'E'),
}
INTRO = ['C', 'Am', 'F', 'G']
VERSE = ['C', 'G', 'Am', 'Em', 'F', 'C', 'Dm', 'G']
VERSE_END = ['C', 'G', 'Am', 'Em', 'F', 'C', 'F G', 'C']
BRIDGE = ['F', 'G', 'Em', 'Am', 'F', 'G', 'Am', 'G']
TAG = ['F', 'G', 'C', 'G7']

# Melodies: name/eighths, 'r' for a rest; each bar adds up to eight eighths.
VERSE_TUNE = [
    'E5/2 G5/1 E5/1 C5/2 D5/1 E5/1', 'D5/2 B4/1 D5/1 G5/4', 'C5/1 D5/1 E5/2 A5/2 G5/1 E5/1',
    'G5/3 E5/1 B4/4', 'A5/2 A5/1 G5/1 F5/2 E5/1 F5/1', 'G5/2 E5/1 C5/1 E5/4',
]
VERSE_TUNE_A = VERSE_TUNE + ['F5/1 E5/1 D5/2 A4/2 D5/1 F5/1', 'D5/3 E5/1 D5/2 B4/2']
VERSE_TUNE_B = VERSE_TUNE + ['A5/2 F5/1 A5/1 G5/2 D5/1 B4/1', 'C5/4 r/2 G4/1 B4/1']
BRIDGE_TUNE = [
    'A5/4 C6/2 A5/2', 'B5/4 G5/2 D5/2', 'E5/2 G5/2 B5/2 G5/2', 'C6/6 B5/1 A5/1',
    'F5/2 A5/2 C6/2 A5/1 F5/1', 'G5/2 B5/2 D6/4', 'C6/2 B5/1 A5/1 E5/2 C5/2', 'D5/4 G4/2 B4/2',
]
TAG_TUNE = ['A5/2 G5/2 F5/2 E5/2', 'D5/2 E5/2 F5/2 D5/2', 'E5/4 C5/4', 'B4/2 D5/2 F5/2 r/2']

# (kind, chords, melody, whether the strings hold the chords)
SECTIONS = [('intro', INTRO, None, False), ('verse', VERSE, VERSE_TUNE_A, False),
            ('verse', VERSE_END, VERSE_TUNE_B, False), ('bridge', BRIDGE, BRIDGE_TUNE, True),
            ('verse', VERSE_END, VERSE_TUNE_B, True), ('tag', TAG, TAG_TUNE, False)]


def parse_bar(text):
    out = []
    for item in text.split():
        name, length = item.split('/')
        out.append((None if name == 'r' else midi_number(name), int(length) * EIGHTH))
    assert sum(length for _, length in out) == BAR, text
    return out


def chord_halves(bar_text):
    """[(start offset, length, chord name)] for a bar of one or two chords."""
    names = bar_text.split()
    length = BAR // len(names)
    return [(i * length, length, name) for i, name in enumerate(names)]


def pitch(note_name, octave):
    return midi_number(note_name + str(octave))


def make_music(rng):
    conductor = Track('Tessvan')
    conductor.meta(0, 0x51, struct.pack('>I', round(60_000_000 / BPM))[1:])
    conductor.meta(0, 0x58, bytes([4, 2, 24, 8]))
    conductor.meta(0, 0x59, bytes([0, 0]))

    lead = Track('Lead', 0)
    bass = Track('Bass', 1)
    keys = Track('Keys', 2)
    pad = Track('Strings', 3)
    bells = Track('Vibes', 4)
    drums = Track('Drums', 9)
    # Channel volumes leave headroom: the mixer plays the synthesizer at full gain.
    setup = [(lead, 80, 68, 64, 40), (bass, 33, 80, 64, 10), (keys, 4, 61, 44, 30),
             (pad, 48, 47, 84, 50), (bells, 11, 58, 90, 45), (drums, 0, 80, 64, 30)]
    for track, program, volume, pan, reverb in setup:
        track.program(0, program)
        track.control(0, 7, volume)
        track.control(0, 10, pan)
        track.control(0, 91, reverb)

    def vel(base, spread=6):
        return max(1, min(127, base + rng.randint(-spread, spread)))

    tick = 0
    for kind, bars, tune, strings in SECTIONS:
        for b, bar_text in enumerate(bars):
            start = tick + b * BAR
            last_bar = b == len(bars) - 1
            # melody (the vibes double it softly in the bridge)
            if tune:
                at = start
                for key, length in parse_bar(tune[b]):
                    if key is not None:
                        lead.note(at, length - 30, key, vel(88 if at % BAR == 0 else 80))
                        if kind == 'bridge':
                            bells.note(at, length - 30, key, vel(52))
                    at += length
            for offset, length, name in chord_halves(bar_text):
                tones = CHORD_TONES[name]
                root = pitch(tones[0], 2)
                if root < pitch('E', 2):
                    root += 12
                fifth = root + 7
                # bass: root, fifth, root, octave in a bar; root and fifth in half a bar
                pattern = ([(0, 2, root), (2, 1, fifth), (3, 1, root), (4, 2, root), (6, 2, root + 12)]
                           if length == BAR else [(0, 2, root), (2, 2, fifth)])
                for at8, len8, key in pattern:
                    bass.note(start + offset + at8 * EIGHTH, len8 * EIGHTH - 40, key, vel(96 if at8 == 0 else 84))
                # keys: short chords on the off-beats, in the octave above middle C
                voicing = sorted(pitch(t, 4) if pitch(t, 4) < pitch('A', 4) else pitch(t, 3) for t in tones)
                for at8 in range(1, length // EIGHTH, 2):
                    for key in voicing:
                        keys.note(start + offset + at8 * EIGHTH, EIGHTH - 60, key, vel(60))
                if strings:
                    for key in voicing:
                        pad.note(start + offset, length - 20, key, vel(50, 3))
                # vibes arpeggiate the intro and the tag
                if kind in ('intro', 'tag'):
                    arp = voicing + [voicing[0] + 12]
                    arp = arp + arp[::-1][1:3]
                    for i in range(length // EIGHTH):
                        bells.note(start + offset + i * EIGHTH, EIGHTH - 20, arp[i % len(arp)] + 12, vel(58))
            # drums: hats on the eighths, kick on 1 and 3, snare on 2 and 4, a fill to end a section
            full = not (kind == 'intro' and b < 2)
            for i in range(8):
                at = start + i * EIGHTH
                if last_bar and i >= 4 and kind != 'intro':
                    drums.note(at, EIGHTH // 2, [38, 48, 47, 45][i - 4], vel(90 + 4 * (i - 4)))
                    continue
                drums.note(at, EIGHTH // 2, 42, vel(70 if i % 2 == 0 else 52))
                if i in (0, 4) or (full and i == 5 and b % 2):
                    drums.note(at, EIGHTH // 2, 36, vel(100 if i == 0 else 90))
                if full and i in (2, 6):
                    drums.note(at, EIGHTH // 2, 38, vel(88))
            if b == 0 and kind in ('verse', 'bridge'):
                drums.note(start, PPQ, 49, vel(92))
        tick += len(bars) * BAR

    end = tick
    tracks = [conductor, lead, bass, keys, pad, bells, drums]
    header = b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), PPQ)
    return header + b''.join(t.chunk(end) for t in tracks), end


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'data')
    os.makedirs(os.path.join(data, 'sound'), exist_ok=True)
    os.makedirs(os.path.join(data, 'music'), exist_ok=True)
    rng = random.Random(1998)
    sounds = [('Eat.wav', make_eat(rng), 0.7), ('death.wav', make_death(rng), 0.85),
              ('gameover.wav', make_gameover(), 0.75), ('pass.wav', make_pass(rng), 0.7)]
    for name, buf, peak in sounds:
        write_wav(os.path.join(data, 'sound', name), buf, peak)
        print(f'sound/{name}: {len(buf) / RATE:.2f} s')
    song, ticks = make_music(rng)
    with open(os.path.join(data, 'music', 'music.mid'), 'wb') as f:
        f.write(song)
    print(f'music/music.mid: {ticks // BAR} bars, {ticks / PPQ * 60 / BPM:.1f} s')


if __name__ == '__main__':
    main()
