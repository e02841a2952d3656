"""The two music loops, written as chord charts, patterns and melodies.

A loop renders into a buffer exactly one loop long. Note tails that run past
the end wrap round to the start, and the echo and reverb run circularly, so
the last sample leads straight into the first: the loop has no seam to click.
"""

import random
from dataclasses import dataclass, field

import dsp
import instruments


@dataclass
class Track:
    voice: str
    events: list            # (beat, pitch, beats, velocity)
    gain: float
    pan: float = 0.0
    echo: float = 0.0       # send levels
    reverb: float = 0.0
    opts: dict = field(default_factory=dict)
    jitter: float = 0.004   # seconds of human timing slop


@dataclass
class Song:
    bpm: int
    bars: int
    tracks: list
    echo_beats: float = 0.75
    echo_feedback: float = 0.32
    reverb_mix: float = 0.55
    echo_mix: float = 0.5
    peak_db: float = -6.0
    seed: int = 1
    beats_per_bar: int = 4


def transpose(pitch, semis):
    return dsp.note_hz(pitch) * 2.0 ** (semis / 12.0)


def chord_starts(chords):
    beat = 0.0
    for beats, notes, root in chords:
        yield beat, beats, notes, root
        beat += beats


def pad_events(chords, vel=1.0):
    return [(start, n, beats, vel) for start, beats, notes, _ in chord_starts(chords) for n in notes]


def bass_events(chords, pattern):
    """pattern: (offset, beats, semitones above the root, velocity), cut to each chord."""
    out = []
    for start, beats, _, root in chord_starts(chords):
        for off, length, semis, vel in pattern:
            if off < beats:
                out.append((start + off, transpose(root, semis), min(length, beats - off), vel))
    return out


def arp_events(chords, pattern, semis=12):
    """pattern: (offset, index into the chord's notes, velocity); notes ring one beat."""
    out = []
    for start, beats, notes, _ in chord_starts(chords):
        for off, idx, vel in pattern:
            if off < beats:
                out.append((start + off, transpose(notes[idx % len(notes)], semis), 1.0, vel))
    return out


def bar_events(bars, per_bar, beats_per_bar=4):
    """per_bar(bar) -> [(offset, pitch, beats, velocity)] for each bar of the loop."""
    return [(bar * beats_per_bar + off, p, b, v)
            for bar in range(bars) for off, p, b, v in per_bar(bar)]


def render(song):
    spb = dsp.SR * 60.0 / song.bpm
    length = int(round(spb * song.beats_per_bar * song.bars))
    rng = random.Random(song.seed)
    left, right = [0.0] * length, [0.0] * length
    echo_send, reverb_send = [0.0] * length, [0.0] * length

    for track in song.tracks:
        gl, gr = dsp.pan_gains(track.pan)
        for beat, pitch, beats, vel in track.events:
            sig = instruments.note(track.voice, pitch, beats * spb / dsp.SR, **track.opts)
            slop = rng.uniform(-track.jitter, track.jitter)
            at = int(round(beat * spb + slop * dsp.SR))
            g = track.gain * vel * rng.uniform(0.93, 1.0)
            dsp.mix_wrap(left, sig, at, g * gl)
            dsp.mix_wrap(right, sig, at, g * gr)
            if track.echo:
                dsp.mix_wrap(echo_send, sig, at, g * track.echo)
            if track.reverb:
                dsp.mix_wrap(reverb_send, sig, at, g * track.reverb)

    delay = song.echo_beats * spb / dsp.SR
    echo_l, echo_r = dsp.circular(
        lambda x: dsp.pingpong(x, delay, song.echo_feedback), echo_send, warm=delay * 12)
    reverb_in = [r + 0.3 * (a + b) for r, a, b in zip(reverb_send, echo_l, echo_r)]
    rev_l = dsp.circular(lambda x: dsp.reverb(x, size=1.3, feedback=0.84), reverb_in, warm=5.0)
    rev_r = dsp.circular(lambda x: dsp.reverb(x, size=1.3, feedback=0.84, spread=37), reverb_in, warm=5.0)

    out_l = [d + song.echo_mix * e + song.reverb_mix * r for d, e, r in zip(left, echo_l, rev_l)]
    out_r = [d + song.echo_mix * e + song.reverb_mix * r for d, e, r in zip(right, echo_r, rev_r)]
    out_l = dsp.circular(dsp.dc_block, out_l, warm=1.0)
    out_r = dsp.circular(dsp.dc_block, out_r, warm=1.0)
    return dsp.normalize([out_l, out_r], song.peak_db)


# ---------------------------------------------------------------- home: relaxed, 70 bpm

HOME_CHORDS = [
    (4, ["G3", "B3", "C4", "E4"], "C3"),   # Cmaj7
    (4, ["G3", "A3", "C4", "E4"], "A2"),   # Am7
    (4, ["F3", "A3", "C4", "E4"], "F2"),   # Fmaj7
    (4, ["G3", "B3", "D4", "E4"], "G2"),   # G6
    (4, ["G3", "B3", "C4", "E4"], "C3"),   # Cmaj7
    (4, ["G3", "B3", "D4", "E4"], "E2"),   # Em7
    (4, ["F3", "A3", "C4", "E4"], "F2"),   # Fmaj7
    (2, ["G3", "C4", "D4", "F4"], "G2"),   # Gsus4
    (2, ["G3", "B3", "D4", "F4"], "G2"),   # G7, leaning back into the top
]

HOME_MELODY = [
    (0, "E5", 1.5), (1.5, "D5", 0.5), (2, "E5", 1), (3, "G5", 1),
    (4, "A5", 1.5), (5.5, "G5", 0.5), (6, "E5", 2),
    (8, "C5", 1), (9, "E5", 1), (10, "A5", 1), (11, "G5", 1),
    (12, "D5", 2), (14.5, "B4", 0.5), (15, "D5", 1),
    (16, "E5", 1.5), (17.5, "G5", 0.5), (18, "C6", 1), (19, "B5", 0.5), (19.5, "A5", 0.5),
    (20, "G5", 2), (22, "E5", 1), (23, "D5", 1),
    (24, "C5", 1), (25, "D5", 1), (26, "E5", 1), (27, "A5", 1),
    (28, "G5", 2), (30, "F5", 1), (31, "D5", 1),
]


def _melody(events, vel=1.0):
    return [(b, p, l, vel) for b, p, l in events]


def _octave_up(events, vel, first_beat=0.0):
    return [(b, transpose(p, 12), l, vel) for b, p, l in events if b >= first_beat]


HOME = Song(
    bpm=70, bars=8, seed=70,
    tracks=[
        Track("pad", pad_events(HOME_CHORDS), 0.04, pan=-0.55, reverb=0.5,
             opts=dict(detune_cents=-7.0, attack=0.9, release=1.6, cutoff=1200.0)),
        Track("pad", pad_events(HOME_CHORDS), 0.04, pan=0.55, reverb=0.5,
             opts=dict(detune_cents=7.0, attack=0.9, release=1.6, cutoff=1200.0)),
        Track("bass", bass_events(HOME_CHORDS, [(0, 2.8, 0, 1.0), (3, 0.9, 7, 0.55)]), 0.18),
        Track("pluck", arp_events(HOME_CHORDS, [(0.5, 1, 0.7), (1.5, 2, 0.55),
                                               (2.5, 3, 0.65), (3.5, 2, 0.5)]),
             0.26, pan=0.4, echo=0.25, reverb=0.4),
        Track("marimba", _melody(HOME_MELODY), 0.42, pan=-0.12, echo=0.45, reverb=0.45),
        Track("bell", _octave_up(HOME_MELODY, 0.5, first_beat=16), 0.2, pan=0.2,
             echo=0.5, reverb=0.6),
    ],
    echo_beats=0.75, echo_feedback=0.35,
)


# ---------------------------------------------------------------- gameplay: gently rhythmic, 100 bpm

GAME_CHORDS = [
    (4, ["G3", "B3", "D4", "F#4"], "G2"),  # Gmaj7
    (4, ["G3", "B3", "D4", "E4"], "E2"),   # Em7
    (4, ["G3", "B3", "C4", "E4"], "C3"),   # Cmaj7
    (4, ["F#3", "A3", "D4", "E4"], "D3"),  # Dadd9
] * 2 + [
    (4, ["G3", "A3", "C4", "E4"], "A2"),   # Am7
    (4, ["F#3", "A3", "B3", "D4"], "B2"),  # Bm7
    (4, ["G3", "B3", "C4", "E4"], "C3"),   # Cmaj7
    (2, ["G3", "A3", "D4", "E4"], "D3"),   # Dsus4
    (2, ["F#3", "A3", "D4", "E4"], "D3"),  # D
]

GAME_PHRASE = [
    (0, "D5", 0.5), (0.5, "G5", 0.5), (1, "B5", 1), (2.5, "A5", 0.5), (3, "G5", 1),
    (4, "G5", 0.5), (4.5, "E5", 1), (6, "D5", 0.5), (6.5, "E5", 1.5),
]

GAME_MELODY = (
    GAME_PHRASE + [
        (8, "E5", 0.5), (8.5, "G5", 0.5), (9, "B5", 1), (10, "A5", 0.5), (10.5, "G5", 0.5), (11, "E5", 1),
        (12, "F#5", 1.5), (13.5, "E5", 0.5), (14, "D5", 2),
    ]
    + [(b + 16, p, l) for b, p, l in GAME_PHRASE] + [
        (24, "E5", 0.5), (24.5, "G5", 0.5), (25, "C6", 1), (26, "B5", 0.5), (26.5, "A5", 0.5), (27, "G5", 1),
        (28, "A5", 1.5), (29.5, "F#5", 0.5), (30, "D5", 1), (31, "E5", 0.5), (31.5, "F#5", 0.5),
        (32, "A5", 1), (33, "G5", 0.5), (33.5, "E5", 1.5),
        (36, "B5", 1), (37, "A5", 0.5), (37.5, "F#5", 1.5),
        (40, "G5", 0.5), (40.5, "A5", 0.5), (41, "B5", 0.5), (41.5, "C6", 0.5), (42, "D6", 1), (43, "B5", 1),
        (44, "A5", 2), (46, "F#5", 1), (47, "E5", 1),
    ]
)


def _game_drums(bar):
    hits = [(0, "kick", 1.0), (2, "kick", 0.8), (1, "snap", 0.7), (3, "snap", 0.7)]
    if bar % 4 == 3:
        hits.append((3.5, "kick", 0.5))
    hits += [(i * 0.5, "shaker", 0.35 if i % 2 == 0 else 0.75) for i in range(8)]
    return hits


_DRUM_PITCH = {"kick": 52.0, "snap": 1900.0, "shaker": 7000.0}
_DRUM_GAIN = {"kick": 0.45, "snap": 0.3, "shaker": 0.25}
_DRUM_PAN = {"kick": 0.0, "snap": -0.2, "shaker": 0.35}


def _drum_track(voice, bars):
    def per_bar(bar):
        return [(off, _DRUM_PITCH[voice], 0.1, vel) for off, v, vel in _game_drums(bar) if v == voice]
    return Track(voice, bar_events(bars, per_bar), _DRUM_GAIN[voice], pan=_DRUM_PAN[voice],
                reverb=0.15 if voice != "kick" else 0.0, jitter=0.002)


GAME = Song(
    bpm=100, bars=12, seed=100,
    tracks=[
        Track("pad", pad_events(GAME_CHORDS), 0.032, pan=-0.5, reverb=0.45,
             opts=dict(detune_cents=-6.0, attack=0.5, release=1.0, cutoff=1000.0)),
        Track("pad", pad_events(GAME_CHORDS), 0.032, pan=0.5, reverb=0.45,
             opts=dict(detune_cents=6.0, attack=0.5, release=1.0, cutoff=1000.0)),
        Track("bass", bass_events(GAME_CHORDS, [(0, 0.9, 0, 1.0), (1.5, 0.4, 0, 0.55),
                                               (2, 0.9, 7, 0.8), (3, 0.4, 12, 0.5),
                                               (3.5, 0.4, 7, 0.6)]), 0.18),
        Track("pluck", arp_events(GAME_CHORDS, [(i * 0.5, idx, vel) for i, (idx, vel) in enumerate(
            [(0, 0.9), (1, 0.5), (2, 0.7), (3, 0.5), (2, 0.8), (1, 0.5), (2, 0.7), (3, 0.5)])]),
             0.18, pan=0.4, echo=0.15, reverb=0.3),
        Track("marimba", _melody(GAME_MELODY), 0.40, pan=-0.15, echo=0.3, reverb=0.35),
        Track("bell", _octave_up(GAME_MELODY, 0.45, first_beat=32), 0.16, pan=0.25,
             echo=0.4, reverb=0.5),
        _drum_track("kick", 12), _drum_track("snap", 12), _drum_track("shaker", 12),
    ],
    echo_beats=0.75, echo_feedback=0.28,
)

LOOPS = {"Mainbackground2": HOME, "gameplay_01": GAME}
