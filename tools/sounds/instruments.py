"""The instrument voices shared by the music loops and the effects.

Each voice takes a frequency in Hz and a held length in seconds and returns a
mono note at full velocity, including its natural tail. Voices that need noise
seed it from the pitch, so the same note always renders the same samples.
"""

import functools
import math
import random

import dsp

_SOFT_SAW = dsp.make_table(dsp.saw_harmonics(10, rolloff=1.4))
_BRASS_SAW = dsp.make_table(dsp.saw_harmonics(24, rolloff=1.0))
_BASS = dsp.make_table([(1, 1.0), (2, 0.4), (3, 0.15), (4, 0.05)])


def _rng(freq, salt):
    return random.Random(int(freq * 1000) * 31 + salt)


def _strike(freq, amount, cutoff, length=0.006, salt=0):
    """A short filtered noise tick: the mallet or pick hitting the bar."""
    n = dsp.n_samples(length)
    tick = dsp.lowpass(dsp.noise(n, _rng(freq, salt)), cutoff)
    return dsp.apply(tick, dsp.decay_env(n, length, attack=0.0005)), amount


def _with_strike(body, strike):
    tick, amount = strike
    return dsp.mix_into(body, tick, 0, amount)


def _keyboard_decay(freq, base, low=0.25, high=3.0):
    """Higher notes ring shorter, like real bars and strings."""
    return min(high, max(low, base * math.sqrt(262.0 / freq)))


def marimba(freq, dur):
    t = _keyboard_decay(freq, 1.3)
    n = dsp.n_samples(t)
    body = dsp.modal([(freq, 1.0, t), (freq * 3.93, 0.22, t * 0.28),
                      (freq * 9.24, 0.06, t * 0.09)], n, attack=0.001)
    return _with_strike(body, _strike(freq, 0.18, 2600.0))


def bell(freq, dur):
    """Sweet celesta-like chime: nearly harmonic partials with a bright ping on top."""
    t = _keyboard_decay(freq, 2.2, low=0.5)
    n = dsp.n_samples(t)
    return dsp.modal([(freq, 1.0, t), (freq * 2.0, 0.32, t * 0.6),
                      (freq * 3.01, 0.12, t * 0.35), (freq * 4.16, 0.18, t * 0.12),
                      (freq * 6.8, 0.05, t * 0.06)], n, attack=0.0008)


def glass(freq, dur):
    """Inharmonic, quickly damped ring of a small glass shard."""
    t = max(0.04, dur)
    n = dsp.n_samples(t)
    return dsp.modal([(freq, 1.0, t), (freq * 2.32, 0.55, t * 0.7),
                      (freq * 4.25, 0.3, t * 0.45), (freq * 6.63, 0.18, t * 0.3)],
                     n, attack=0.0004)


def coin(freq, dur):
    t = max(0.2, dur)
    n = dsp.n_samples(t)
    return dsp.modal([(freq, 1.0, t), (freq * 2.0, 0.45, t * 0.8),
                      (freq * 3.0, 0.25, t * 0.55), (freq * 4.0, 0.1, t * 0.35)],
                     n, attack=0.0008)


def pluck(freq, dur):
    """Soft nylon-ish pluck: harmonics whose upper partials die first."""
    t = _keyboard_decay(freq, 1.1, low=0.3)
    n = dsp.n_samples(t)
    harmonics = [(freq * k, 0.55 ** (k - 1) / k, t / (1.0 + 0.7 * (k - 1))) for k in range(1, 7)]
    body = dsp.modal(harmonics, n, attack=0.002)
    return _with_strike(body, _strike(freq, 0.06, 3500.0, salt=1))


def epiano(freq, dur):
    """Rounded electric-piano tone that is damped when the key is let go."""
    t = _keyboard_decay(freq, 2.0, low=0.6)
    release = 0.35
    n = dsp.n_samples(min(t, dur + release))
    body = dsp.modal([(freq, 1.0, t), (freq * 2.0, 0.22, t * 0.55),
                      (freq * 3.0, 0.05, t * 0.35), (freq * 7.1, 0.07, 0.09)],
                     n, attack=0.003)
    return dsp.apply(body, dsp.envelope([(0.0, 1.0), (dur, 1.0), (dur + release, 0.0)], n))


def pad(freq, dur, detune_cents=0.0, attack=0.6, release=1.2, cutoff=1400.0):
    """Warm filtered saw with a slow swell; layer two detuned copies for width."""
    n = dsp.n_samples(dur + release)
    f = freq * 2.0 ** (detune_cents / 1200.0)
    phase = (detune_cents * 0.137) % 1.0
    tone = dsp.wavetable(_SOFT_SAW, f, n, phase)
    tone = dsp.lowpass(tone, cutoff)
    return dsp.apply(tone, dsp.adsr(n, attack, 0.4, 0.85, release, dur))


def bass(freq, dur):
    release = 0.12
    n = dsp.n_samples(dur + release)
    tone = dsp.wavetable(_BASS, freq, n)
    return dsp.apply(tone, dsp.adsr(n, 0.012, 0.3, 0.65, release, dur))


def brass(freq, dur):
    """Fanfare horn: pitch scoops up into the note, filter opens then settles, late vibrato."""
    release = 0.2
    n = dsp.n_samples(dur + release)
    freqs = [0.0] * n
    scoop = dsp.n_samples(0.04)
    vib_start = dsp.n_samples(0.25)
    for i in range(n):
        f = freq * (0.97 + 0.03 * min(1.0, i / scoop))
        if i > vib_start:
            depth = 0.004 * min(1.0, (i - vib_start) / dsp.SR * 3.0)
            f *= 1.0 + depth * math.sin(dsp.TWO_PI * 5.5 * i / dsp.SR)
        freqs[i] = f
    tone = dsp.wavetable(_BRASS_SAW, freqs, n)
    cut = dsp.envelope([(0.0, 350.0), (0.05, 3200.0), (0.25, 1900.0),
                        (dur, 1700.0), (dur + release, 500.0)], n)
    tone = dsp.lowpass(tone, [min(c, freq * 9.0) for c in cut], q=0.9)
    return dsp.apply(tone, dsp.adsr(n, 0.025, 0.15, 0.8, release, dur))


def kick(freq, dur):
    """Soft round kick; freq is the resting pitch of the drum."""
    n = dsp.n_samples(0.4)
    body = dsp.apply(dsp.sine_sweep(freq * 3.0, freq, n, 0.03), dsp.decay_env(n, 0.35, 0.001))
    return _with_strike(body, _strike(freq, 0.12, 1800.0, length=0.004, salt=2))


def shaker(freq, dur):
    """Filtered noise grain; freq sets the colour."""
    n = dsp.n_samples(0.09)
    grain = dsp.bandpass(dsp.noise(n, _rng(freq, 3)), freq, q=0.9)
    env = dsp.envelope([(0.0, 0.0), (0.006, 1.0), (0.02, 0.45), (0.09, 0.0)], n)
    return dsp.apply(grain, env)


def snap(freq, dur):
    """Light finger-snap / rim click on the backbeat."""
    n = dsp.n_samples(0.12)
    crack = dsp.bandpass(dsp.noise(n, _rng(freq, 4)), freq, q=1.6)
    tone = dsp.modal([(freq * 0.42, 0.5, 0.05)], n)
    hit = [c * 2.0 + t for c, t in zip(crack, tone)]
    return dsp.apply(hit, dsp.decay_env(n, 0.09, 0.0008))


def knock(freq, dur):
    """Short wooden knock: a damped bar with a soft attack transient."""
    n = dsp.n_samples(0.12)
    body = dsp.modal([(freq, 1.0, 0.07), (freq * 2.57, 0.35, 0.04), (freq * 4.1, 0.12, 0.025)],
                     n, attack=0.0006)
    return _with_strike(body, _strike(freq, 0.25, 3000.0, length=0.004, salt=6))


def timpani(freq, dur):
    n = dsp.n_samples(1.3)
    body = dsp.apply(dsp.sine_sweep(freq * 1.6, freq, n, 0.05), dsp.decay_env(n, 1.2, 0.002))
    over = dsp.modal([(freq * 1.5, 0.25, 0.5), (freq * 1.98, 0.12, 0.35)], n, attack=0.002)
    body = [a + b for a, b in zip(body, over)]
    return _with_strike(body, _strike(freq, 0.2, 1200.0, length=0.012, salt=5))


VOICES = {
    "marimba": marimba, "bell": bell, "glass": glass, "coin": coin, "pluck": pluck,
    "epiano": epiano, "pad": pad, "bass": bass, "brass": brass, "kick": kick,
    "shaker": shaker, "snap": snap, "knock": knock, "timpani": timpani,
}


@functools.lru_cache(maxsize=None)
def note(voice, pitch, dur, **opts):
    """Renders (and remembers) one note; pitch is a note name or Hz."""
    return tuple(VOICES[voice](dsp.note_hz(pitch), dur, **opts))
