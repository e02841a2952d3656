"""Small signal toolkit: oscillators, envelopes, filters, echo, reverb, mixing.

Signals are plain lists of floats at SR samples per second (mono); stereo is a
(left, right) pair of lists. Everything here is pure Python on purpose, so the
sounds rebuild anywhere Python 3 runs.
"""

import array
import math
import sys
import wave

SR = 44100
TWO_PI = 2.0 * math.pi


def n_samples(seconds):
    return max(0, int(round(seconds * SR)))


def db_to_gain(db):
    return 10.0 ** (db / 20.0)


_NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(note):
    """'A4' -> 440.0; accepts sharps ('F#5'), flats ('Bb3') or a plain frequency."""
    if isinstance(note, (int, float)):
        return float(note)
    name = note[0].upper()
    rest = note[1:]
    semis = _NOTE_INDEX[name]
    while rest and rest[0] in "#b":
        semis += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---------------------------------------------------------------- oscillators

def make_table(harmonics, size=4096):
    """One normalised cycle built from (harmonic number, amplitude) pairs."""
    table = [0.0] * size
    for h, amp in harmonics:
        step = TWO_PI * h / size
        for i in range(size):
            table[i] += amp * math.sin(step * i)
    peak = max(abs(v) for v in table) or 1.0
    return [v / peak for v in table]


def saw_harmonics(count, rolloff=1.0):
    return [(k, 1.0 / k ** rolloff) for k in range(1, count + 1)]


def wavetable(table, freq, n, phase=0.0):
    """Reads a cycle table at a fixed frequency or a per-sample frequency list."""
    size = len(table)
    out = [0.0] * n
    pos = phase * size
    if isinstance(freq, (int, float)):
        inc = freq * size / SR
        for i in range(n):
            k = int(pos)
            frac = pos - k
            a = table[k % size]
            out[i] = a + (table[(k + 1) % size] - a) * frac
            pos += inc
            if pos >= size:
                pos -= size
    else:
        scale = size / SR
        for i in range(n):
            k = int(pos)
            frac = pos - k
            a = table[k % size]
            out[i] = a + (table[(k + 1) % size] - a) * frac
            pos += freq[i] * scale
            while pos >= size:
                pos -= size
    return out


def sine_sweep(f_start, f_end, n, tau):
    """Sine whose pitch glides exponentially from f_start towards f_end."""
    out = [0.0] * n
    phase = 0.0
    k = math.exp(-1.0 / (tau * SR))
    f = f_start
    for i in range(n):
        out[i] = math.sin(phase)
        phase += TWO_PI * f / SR
        f = f_end + (f - f_end) * k
    return out


def modal(partials, n, attack=0.0015):
    """Sum of exponentially decaying sines: (freq, amp, t60 seconds) each.

    Uses a two-pole resonator per partial, which is much cheaper than
    calling sin() per sample; partials above Nyquist are dropped.
    """
    out = [0.0] * n
    for freq, amp, t60 in partials:
        if freq >= SR * 0.45 or amp == 0.0:
            continue
        w = TWO_PI * freq / SR
        r = math.exp(math.log(0.001) / (t60 * SR))
        c1 = 2.0 * r * math.cos(w)
        c2 = r * r
        y2 = 0.0
        y1 = amp * r * math.sin(w)
        out[1 % n] += y1
        for i in range(2, n):
            y = c1 * y1 - c2 * y2
            out[i] += y
            y2 = y1
            y1 = y
    a = n_samples(attack)
    for i in range(min(a, n)):
        out[i] *= i / a
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ---------------------------------------------------------------- envelopes

def envelope(points, n):
    """Piecewise-linear envelope through (seconds, level) points; holds the last level."""
    out = [0.0] * n
    pts = [(n_samples(t), lv) for t, lv in points]
    for (i0, v0), (i1, v1) in zip(pts, pts[1:]):
        span = max(1, i1 - i0)
        for i in range(max(0, i0), min(n, i1)):
            out[i] = v0 + (v1 - v0) * (i - i0) / span
    last_i, last_v = pts[-1]
    for i in range(max(0, last_i), n):
        out[i] = last_v
    return out


def decay_env(n, t60, attack=0.002):
    """Fast linear attack then exponential decay to -60 dB after t60 seconds."""
    out = [0.0] * n
    k = math.exp(math.log(0.001) / (t60 * SR))
    a = max(1, n_samples(attack))
    g = 1.0
    for i in range(n):
        out[i] = g * min(1.0, i / a)
        g *= k
    return out


def adsr(n, attack, decay, sustain, release, gate):
    """Classic ADSR; the note is held for `gate` seconds, then released."""
    return envelope([(0.0, 0.0), (attack, 1.0), (attack + decay, sustain),
                     (max(gate, attack + decay), sustain),
                     (max(gate, attack + decay) + release, 0.0)], n)


def apply(sig, env):
    return [s * e for s, e in zip(sig, env)]


def fade(sig, fade_in=0.0, fade_out=0.0):
    out = list(sig)
    n = len(out)
    a = min(n, n_samples(fade_in))
    for i in range(a):
        out[i] *= i / a
    b = min(n, n_samples(fade_out))
    for i in range(b):
        out[n - 1 - i] *= i / b
    return out


# ---------------------------------------------------------------- filters

def svf(sig, cutoff, q=0.707, mode="low"):
    """Zero-delay-feedback state-variable filter; cutoff may vary per sample."""
    out = [0.0] * len(sig)
    k = 1.0 / q
    ic1 = ic2 = 0.0
    varying = not isinstance(cutoff, (int, float))
    limit = SR * 0.49

    def coefs(fc):
        g = math.tan(math.pi * min(max(fc, 10.0), limit) / SR)
        a1 = 1.0 / (1.0 + g * (g + k))
        return a1, g * a1, g * g * a1

    a1, a2, a3 = coefs(cutoff if not varying else cutoff[0])
    for i, v0 in enumerate(sig):
        if varying:
            a1, a2, a3 = coefs(cutoff[i])
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "low":
            out[i] = v2
        elif mode == "band":
            out[i] = v1
        else:
            out[i] = v0 - k * v1 - v2
    return out


def lowpass(sig, cutoff, q=0.707):
    return svf(sig, cutoff, q, "low")


def highpass(sig, cutoff, q=0.707):
    return svf(sig, cutoff, q, "high")


def bandpass(sig, cutoff, q=1.0):
    return svf(sig, cutoff, q, "band")


def dc_block(sig, cutoff=20.0):
    """First-order high-pass that removes any DC offset."""
    r = math.exp(-TWO_PI * cutoff / SR)
    out = [0.0] * len(sig)
    x1 = y1 = 0.0
    for i, x in enumerate(sig):
        y1 = x - x1 + r * y1
        x1 = x
        out[i] = y1
    return out


def soft_clip(sig, drive=1.0):
    norm = math.tanh(drive)
    return [math.tanh(drive * s) / norm for s in sig]


# ---------------------------------------------------------------- space

def echo(sig, delay, feedback, damp_hz=5000.0, tail=0.0):
    """Feedback delay with a low-pass in the loop; returns only the echoes."""
    d = max(1, n_samples(delay))
    n = len(sig) + n_samples(tail)
    buf = [0.0] * d
    out = [0.0] * n
    lp = 0.0
    c = 1.0 - math.exp(-TWO_PI * damp_hz / SR)
    p = 0
    for i in range(n):
        x = sig[i] if i < len(sig) else 0.0
        y = buf[p]
        lp += c * (y - lp)
        buf[p] = x + lp * feedback
        out[i] = y
        p += 1
        if p == d:
            p = 0
    return out


def pingpong(sig, delay, feedback, damp_hz=4500.0):
    """Stereo echo bouncing left/right: left hears odd repeats, right even ones."""
    d = max(1, n_samples(delay))
    n = len(sig)
    bl = [0.0] * d
    br = [0.0] * d
    left = [0.0] * n
    right = [0.0] * n
    c = 1.0 - math.exp(-TWO_PI * damp_hz / SR)
    lpl = lpr = 0.0
    p = 0
    for i in range(n):
        yl = bl[p]
        yr = br[p]
        lpl += c * (yl - lpl)
        lpr += c * (yr - lpr)
        bl[p] = sig[i] + lpr * feedback
        br[p] = lpl
        left[i] = yl
        right[i] = yr
        p += 1
        if p == d:
            p = 0
    return left, right


_COMBS = (1557, 1422, 1277, 1116)
_ALLPASSES = (556, 441)


def reverb(sig, size=1.0, feedback=0.8, damp=0.35, spread=0, tail=0.0):
    """Schroeder-Moorer reverb (damped combs into allpasses); wet signal only.

    `spread` offsets the delay lengths so two calls give a decorrelated
    left and right channel.
    """
    n = len(sig) + n_samples(tail)
    c_len = [int(L * size) + spread for L in _COMBS]
    a_len = [int(L * size) + spread for L in _ALLPASSES]
    b0, b1, b2, b3 = ([0.0] * L for L in c_len)
    l0, l1, l2, l3 = c_len
    a0, a1 = ([0.0] * L for L in a_len)
    m0, m1 = a_len
    p0 = p1 = p2 = p3 = q0 = q1 = 0
    f0 = f1 = f2 = f3 = 0.0
    d1 = damp
    d0 = 1.0 - damp
    fb = feedback
    out = [0.0] * n
    src_n = len(sig)
    for i in range(n):
        x = sig[i] * 0.25 if i < src_n else 0.0
        o = b0[p0]; f0 = o * d0 + f0 * d1; b0[p0] = x + f0 * fb; s = o
        p0 += 1
        if p0 == l0: p0 = 0
        o = b1[p1]; f1 = o * d0 + f1 * d1; b1[p1] = x + f1 * fb; s += o
        p1 += 1
        if p1 == l1: p1 = 0
        o = b2[p2]; f2 = o * d0 + f2 * d1; b2[p2] = x + f2 * fb; s += o
        p2 += 1
        if p2 == l2: p2 = 0
        o = b3[p3]; f3 = o * d0 + f3 * d1; b3[p3] = x + f3 * fb; s += o
        p3 += 1
        if p3 == l3: p3 = 0
        o = a0[q0]; a0[q0] = s + o * 0.5; s = o - s
        q0 += 1
        if q0 == m0: q0 = 0
        o = a1[q1]; a1[q1] = s + o * 0.5; s = o - s
        q1 += 1
        if q1 == m1: q1 = 0
        out[i] = s
    return out


def circular(process, sig, warm):
    """Runs `process` as if the signal repeated forever, so its output loops.

    The last `warm` seconds are fed in first to fill delay lines and filter
    state; after that the output at the start matches the output at the end.
    """
    w = min(len(sig), n_samples(warm))
    head = sig[len(sig) - w:] if w else []
    out = process(head + sig)
    if isinstance(out, tuple):
        return tuple(ch[w:w + len(sig)] for ch in out)
    return out[w:w + len(sig)]


# ---------------------------------------------------------------- mixing

def mix_into(dst, src, offset=0, gain=1.0):
    """Adds src into dst at a sample offset, growing dst when needed."""
    end = offset + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, s in enumerate(src):
        dst[offset + i] += s * gain
    return dst


def mix_wrap(dst, src, offset, gain=1.0):
    """Adds src into a fixed-length loop buffer; anything past the end wraps to the start."""
    n = len(dst)
    offset %= n
    first = min(len(src), n - offset)
    for i in range(first):
        dst[offset + i] += src[i] * gain
    for i in range(first, len(src)):
        dst[(offset + i) % n] += src[i] * gain


def pan_gains(pan):
    """Constant-power pan: -1 is hard left, +1 hard right."""
    angle = (pan + 1.0) * math.pi / 4.0
    return math.cos(angle), math.sin(angle)


def peak(*channels):
    return max((abs(s) for ch in channels for s in ch), default=0.0)


def normalize(channels, peak_db):
    top = peak(*channels)
    if top == 0.0:
        raise ValueError("signal is silent")
    g = db_to_gain(peak_db) / top
    return [[s * g for s in ch] for ch in channels]


def trim_tail(sig, floor_db=-60.0, keep=0.01):
    """Drops the inaudible end: everything after the last sample above floor_db of the peak."""
    limit = peak(sig) * db_to_gain(floor_db)
    last = len(sig) - 1
    while last > 0 and abs(sig[last]) < limit:
        last -= 1
    return sig[:min(len(sig), last + 1 + n_samples(keep))]


# ---------------------------------------------------------------- files

def write_wav(path, channels):
    """16-bit PCM WAV; channels is a list of equally long float lists in -1..1."""
    frames = array.array("h")
    for frame in zip(*channels):
        for s in frame:
            v = int(round(s * 32767.0))
            frames.append(-32768 if v < -32768 else 32767 if v > 32767 else v)
    if sys.byteorder == "big":
        frames.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames.tobytes())
