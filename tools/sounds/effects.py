"""The sound effects, each one a recipe of layers plus a little space.

A recipe lists its layers (pitched notes, pitch sweeps, filtered noise,
random glass sparkles) and how it is finished: drive, filtering, echo,
reverb, the peak level and the longest it may ring.
"""

import math
import random
from dataclasses import dataclass, field

import dsp
import instruments


def _shape(n, t60, env, attack):
    return dsp.envelope(env, n) if env else dsp.decay_env(n, t60, attack)


@dataclass
class Tones:
    """Notes on one voice: (start seconds, pitch, held seconds, velocity)."""
    voice: str
    notes: list
    gain: float = 1.0
    opts: dict = field(default_factory=dict)

    def render(self, rng):
        out = []
        for t, pitch, dur, vel in self.notes:
            dsp.mix_into(out, instruments.note(self.voice, pitch, dur, **self.opts),
                         dsp.n_samples(t), vel)
        return out


@dataclass
class Sweep:
    """A sine gliding from f_start towards f_end (time constant tau)."""
    f_start: float
    f_end: float
    tau: float
    length: float
    gain: float = 1.0
    start: float = 0.0
    t60: float = 0.2
    env: list = None
    attack: float = 0.001

    def render(self, rng):
        n = dsp.n_samples(self.length)
        tone = dsp.sine_sweep(self.f_start, self.f_end, n, self.tau)
        return dsp.apply(tone, _shape(n, self.t60, self.env, self.attack))


@dataclass
class Noise:
    """Filtered noise; cutoff is fixed or a glide (from, to, tau seconds)."""
    length: float
    mode: str
    cutoff: object
    gain: float = 1.0
    start: float = 0.0
    q: float = 0.707
    t60: float = 0.1
    env: list = None
    attack: float = 0.001

    def render(self, rng):
        n = dsp.n_samples(self.length)
        cutoff = self.cutoff
        if isinstance(cutoff, tuple):
            f0, f1, tau = cutoff
            k = math.exp(-1.0 / (tau * dsp.SR))
            cutoff = [f1 + (f0 - f1) * k ** i for i in range(n)]
        grain = dsp.svf(dsp.noise(n, rng), cutoff, self.q, self.mode)
        return dsp.apply(grain, _shape(n, self.t60, self.env, self.attack))


@dataclass
class Sparkle:
    """Scattered tiny glass pings at random pitches and times, louder first."""
    count: int
    spread: float
    f_low: float
    f_high: float
    ring: tuple = (0.05, 0.2)
    gain: float = 1.0
    start: float = 0.0

    def render(self, rng):
        out = []
        for i in range(self.count):
            t = self.spread * (i / max(1, self.count - 1)) ** 1.3 * rng.uniform(0.7, 1.0)
            f = self.f_low * (self.f_high / self.f_low) ** rng.random()
            ping = instruments.glass(f, rng.uniform(*self.ring))
            dsp.mix_into(out, ping, dsp.n_samples(t), rng.uniform(0.5, 1.0) * (1.0 - 0.5 * i / self.count))
        return out


@dataclass
class Recipe:
    layers: list
    seed: int
    length: float              # longest it may ring, seconds
    peak_db: float = -3.0
    drive: float = 0.0
    lowpass: float = 0.0
    highpass: float = 0.0
    echo: tuple = None         # (delay seconds, feedback, level)
    reverb: float = 0.0
    room: float = 0.8
    fade_out: float = 0.03


def run(notes, step, start=0.0, dur=0.4, vel=1.0, grow=0.0):
    """Notes played one after another every `step` seconds, optionally swelling."""
    return [(start + i * step, p, dur, vel * (1.0 + grow * i)) for i, p in enumerate(notes)]


def chord(notes, at, dur, vel=1.0):
    return [(at, p, dur, vel) for p in notes]


def render(recipe):
    rng = random.Random(recipe.seed)
    mix = []
    for layer in recipe.layers:
        sig = layer.render(rng)
        dsp.mix_into(mix, sig, dsp.n_samples(getattr(layer, "start", 0.0)), layer.gain)
    if recipe.drive:
        top = dsp.peak(mix)
        mix = dsp.soft_clip([s / top for s in mix], recipe.drive)
    if recipe.lowpass:
        mix = dsp.lowpass(mix, recipe.lowpass)
    tail = max(0.0, recipe.length - len(mix) / dsp.SR)
    wet = list(mix) + [0.0] * dsp.n_samples(tail)
    if recipe.echo:
        delay, feedback, level = recipe.echo
        dsp.mix_into(wet, dsp.echo(mix, delay, feedback, tail=tail), 0, level)
    if recipe.reverb:
        dsp.mix_into(wet, dsp.reverb(mix, size=recipe.room, feedback=0.78, tail=tail), 0, recipe.reverb)
    if recipe.highpass:
        wet = dsp.highpass(wet, recipe.highpass)
    wet = dsp.dc_block(wet)
    wet = dsp.trim_tail(wet[:dsp.n_samples(recipe.length)], floor_db=-58.0)
    wet = dsp.fade(wet, fade_out=min(recipe.fade_out, len(wet) / dsp.SR / 3))
    return dsp.normalize([wet], recipe.peak_db)


STAR_RUN = ["C6", "E6", "G6", "C7", "E7", "G7"]

EFFECTS = {
    # one step of the line-clear sweep: crack, fizz and a few shards
    "BrokeGems": Recipe(seed=11, length=0.42, highpass=350.0, lowpass=11000.0, reverb=0.35, room=0.6,
                        layers=[
        Noise(0.03, "high", 2400.0, gain=0.9, t60=0.025, attack=0.0003),
        Noise(0.16, "band", 6500.0, gain=0.35, q=1.1, t60=0.11),
        Tones("glass", [(0.004, "E7", 0.22, 0.6), (0.02, "B6", 0.28, 0.5)], gain=0.5),
        Sparkle(9, 0.09, 2300.0, 7000.0, ring=(0.05, 0.22), gain=0.45),
    ]),
    # scored clears: the run gets longer, higher and richer with each level
    "Star_win_01": Recipe(seed=21, length=0.9, peak_db=-4.0, echo=(0.11, 0.3, 0.3), reverb=0.35, layers=[
        Tones("bell", run(STAR_RUN[:3], 0.07, dur=0.5, vel=0.8, grow=0.1)),
        Sparkle(4, 0.2, 5000.0, 9000.0, gain=0.12, start=0.14),
    ]),
    "Star_win_02": Recipe(seed=22, length=1.2, peak_db=-3.5, echo=(0.11, 0.32, 0.32), reverb=0.4, layers=[
        Tones("bell", run(STAR_RUN[:4], 0.065, dur=0.6, vel=0.8, grow=0.1)),
        Tones("bell", chord(["E6", "G6"], 0.26, 0.6, 0.35)),
        Sparkle(8, 0.35, 5000.0, 10000.0, gain=0.16, start=0.2),
        Noise(0.7, "band", 8000.0, gain=0.05, q=0.8, start=0.15,
              env=[(0.0, 0.0), (0.15, 1.0), (0.7, 0.0)]),
    ]),
    "Star_win_03": Recipe(seed=23, length=1.7, peak_db=-3.0, echo=(0.11, 0.35, 0.32), reverb=0.45, layers=[
        Tones("bell", run(STAR_RUN, 0.058, dur=0.8, vel=0.75, grow=0.08)),
        Tones("bell", chord(["C6", "E6", "G6", "C7"], 0.36, 1.0, 0.45)),
        Tones("marimba", chord(["C5", "G5"], 0.36, 0.8, 0.5)),
        Sparkle(14, 0.7, 4500.0, 11000.0, gain=0.2, start=0.25),
        Noise(1.1, "band", 8500.0, gain=0.07, q=0.8, start=0.2,
              env=[(0.0, 0.0), (0.25, 1.0), (1.1, 0.0)]),
    ]),
    # a piece lands: thunk pitched high enough for phone speakers, with a wooden knock on top
    "Putting gems": Recipe(seed=31, length=0.2, lowpass=4500.0, fade_out=0.03, layers=[
        Sweep(380.0, 150.0, 0.02, 0.2, gain=1.0, t60=0.1, attack=0.0008),
        Tones("knock", [(0.0, 720.0, 0.1, 1.0)], gain=0.6),
        Noise(0.006, "low", 2500.0, gain=0.3, t60=0.005, attack=0.0003),
    ]),
    # diamond collected: the classic two-step coin ping with glitter
    "earn diamond": Recipe(seed=41, length=0.8, echo=(0.09, 0.25, 0.25), reverb=0.2, layers=[
        Tones("coin", [(0.0, "B5", 0.09, 0.7), (0.075, "E6", 0.5, 1.0)]),
        Tones("bell", [(0.075, "E7", 0.3, 0.25)]),
        Sparkle(6, 0.25, 6000.0, 11000.0, gain=0.18, start=0.07),
    ]),
    # bomb: pitched-down body, darkening rumble, soft-clipped so it punches without rasp
    "Boom": Recipe(seed=51, length=1.4, drive=1.8, lowpass=5500.0, reverb=0.25, room=1.1,
                   fade_out=0.15, layers=[
        Sweep(120.0, 40.0, 0.07, 1.1, gain=1.0, t60=0.9, attack=0.001),
        Sweep(240.0, 85.0, 0.05, 0.5, gain=0.45, t60=0.35, attack=0.001),
        Noise(1.3, "low", (3200.0, 110.0, 0.18), gain=0.9, t60=0.9, attack=0.002),
        Noise(0.012, "low", 5000.0, gain=0.5, t60=0.01, attack=0.0003),
    ]),
    # booster ready: fast rising bell cascade over a shimmering swell
    "toolset": Recipe(seed=61, length=1.4, echo=(0.12, 0.4, 0.35), reverb=0.4, layers=[
        Tones("bell", run(["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7"], 0.045,
                          dur=0.5, vel=0.45, grow=0.08)),
        Sweep(500.0, 2100.0, 0.25, 0.9, gain=0.12, env=[(0.0, 0.0), (0.3, 1.0), (0.9, 0.0)]),
        Noise(1.0, "band", 7000.0, gain=0.08, q=0.7, env=[(0.0, 0.0), (0.35, 1.0), (1.0, 0.0)]),
        Sparkle(12, 0.6, 5000.0, 12000.0, gain=0.18, start=0.1),
    ]),
    # a collection target is done: short happy marimba jingle with a bell on top
    "thuthapthanhcong": Recipe(seed=71, length=1.2, echo=(0.1, 0.25, 0.22), reverb=0.3, layers=[
        Tones("marimba", run(["C5", "E5", "G5", "E5"], 0.08, vel=0.8)
              + chord(["G5", "C6", "E6"], 0.34, 0.6, 0.75)),
        Tones("bell", run(["C6", "E6", "G6", "E6"], 0.08, vel=0.3) + [(0.34, "C7", 0.6, 0.45)]),
        Tones("pluck", [(0.0, "C4", 0.3, 0.5), (0.34, "C4", 0.5, 0.6)]),
        Sparkle(5, 0.3, 6000.0, 10000.0, gain=0.12, start=0.34),
    ]),
    # level complete: horn fanfare, timpani, then a held chord with sparkles
    "hoanthanhlevel": Recipe(seed=81, length=3.0, reverb=0.4, room=1.1, fade_out=0.3, layers=[
        Tones("brass", [(0.0, "G4", 0.13, 0.8), (0.15, "C5", 0.13, 0.85), (0.30, "E5", 0.13, 0.9),
                        (0.45, "G5", 0.4, 1.0), (0.9, "E5", 0.13, 0.85), (1.06, "G5", 1.3, 1.0)]),
        Tones("brass", chord(["C4", "E4", "G4", "C5"], 1.06, 1.3, 0.4)),
        Tones("timpani", [(0.0, "G2", 0.5, 0.6), (0.45, "C2", 0.5, 0.5), (1.06, "C2", 1.0, 0.9)]),
        Tones("bell", run(["C6", "E6", "G6", "C7", "E7"], 0.06, start=1.06, dur=0.8, vel=0.3)),
        Sparkle(10, 0.9, 5000.0, 11000.0, gain=0.15, start=1.1),
    ]),
    # a level begins: a bright marimba call rising to a bell, before the game music comes in
    "new level": Recipe(seed=83, length=2.2, reverb=0.35, room=0.9, fade_out=0.3, layers=[
        Tones("marimba", [(0.0, "C5", 0.15, 0.8), (0.12, "E5", 0.15, 0.8), (0.24, "G5", 0.15, 0.85),
                          (0.36, "C6", 0.6, 0.95)]),
        Tones("bell", chord(["C6", "G6"], 0.36, 1.2, 0.35)),
        Tones("pluck", chord(["C4", "G4"], 0.36, 0.8, 0.4)),
        Sparkle(6, 0.6, 5000.0, 10000.0, gain=0.12, start=0.4),
    ]),
    # game over: soft electric piano sighing down a minor line
    "lose": Recipe(seed=91, length=2.4, echo=(0.17, 0.22, 0.18), reverb=0.35, fade_out=0.25, layers=[
        Tones("epiano", [(0.0, "G4", 0.3, 0.9), (0.34, "F4", 0.3, 0.85), (0.68, "D#4", 0.3, 0.8),
                         (1.02, "D4", 1.0, 0.85)]),
        Tones("epiano", chord(["G3", "A#3"], 1.02, 1.0, 0.35)),
        Tones("bass", [(1.02, "G2", 0.9, 0.35)]),
    ]),
    # second chance: a suspended chord swells under a rising, unresolved bell line
    "lose_continue": Recipe(seed=101, length=2.0, echo=(0.15, 0.3, 0.25), reverb=0.4, fade_out=0.3, layers=[
        Tones("pad", chord(["D4", "G4", "A4"], 0.0, 1.1, 1.0), gain=0.35,
              opts=dict(attack=0.45, release=0.6, cutoff=1800.0)),
        Tones("bell", [(0.0, "A5", 0.4, 0.6), (0.22, "D6", 0.4, 0.65), (0.44, "E6", 0.4, 0.7),
                       (0.8, "A6", 0.8, 0.8)]),
        Tones("marimba", [(0.0, "D3", 0.3, 0.5), (0.4, "D3", 0.3, 0.4), (0.8, "D3", 0.3, 0.45)]),
        Sweep(300.0, 900.0, 0.5, 1.2, gain=0.06, env=[(0.0, 0.0), (0.8, 1.0), (1.2, 0.0)]),
    ]),
    # a new set dealt: three soft rising wooden pops, one per slot as the pieces grow in
    "deal_pieces": Recipe(seed=121, length=0.55, peak_db=-5.0, reverb=0.2, room=0.5, fade_out=0.05, layers=[
        Tones("marimba", run(["G5", "C6", "E6"], 0.08, dur=0.2, vel=0.65, grow=0.12)),
        Sweep(700.0, 1400.0, 0.03, 0.06, gain=0.18, t60=0.04, attack=0.0005),
        Sweep(700.0, 1400.0, 0.03, 0.06, gain=0.18, t60=0.04, attack=0.0005, start=0.08),
        Sweep(700.0, 1400.0, 0.03, 0.06, gain=0.18, t60=0.04, attack=0.0005, start=0.16),
        Noise(0.3, "band", 6000.0, gain=0.05, q=0.8, env=[(0.0, 0.0), (0.12, 1.0), (0.3, 0.0)]),
    ]),
    # one ball of colour energy reaching its booster slot: a soft rising glass blip, quiet
    # because a cleared line lands up to ten of them within a second
    "energy_collect": Recipe(seed=131, length=0.3, peak_db=-5.0, reverb=0.25, room=0.5, fade_out=0.05, layers=[
        Sweep(900.0, 1800.0, 0.03, 0.12, gain=0.5, t60=0.08, attack=0.0008),
        Tones("bell", [(0.02, "A6", 0.2, 0.5)]),
        Sparkle(2, 0.12, 7000.0, 10000.0, gain=0.08, start=0.02),
    ]),
    # UI tap: crisp downward pop, over in well under a tenth of a second
    # a drop the keys ask for that cannot land: two soft, falling wooden knocks, "uh-uh", short
    # and low so it reads as "not there" without scolding
    "refused": Recipe(seed=121, length=0.32, peak_db=-4.5, lowpass=3200.0, fade_out=0.04, layers=[
        Tones("knock", [(0.0, 392.0, 0.09, 0.9), (0.12, 294.0, 0.12, 1.0)], gain=0.8),
        Sweep(300.0, 210.0, 0.05, 0.12, gain=0.45, t60=0.07, attack=0.001),
        Sweep(230.0, 160.0, 0.05, 0.16, gain=0.5, t60=0.09, attack=0.001, start=0.12),
    ]),
    "sfx_button_tap": Recipe(seed=111, length=0.085, peak_db=-4.0, fade_out=0.02, layers=[
        Sweep(1500.0, 650.0, 0.012, 0.085, gain=1.0, t60=0.05, attack=0.0004),
        Noise(0.006, "high", 3000.0, gain=0.3, t60=0.004, attack=0.0002),
    ]),
}
