#!/usr/bin/env python3
"""Writes the small ONNX models the voice tests run, each checked by onnx's checker.

usage: make_test_models.py tests|bench OUTPUT_FOLDER

The weights follow fixed formulas that the tests compute again on their own
(see TestModels.h), so every output can be checked without this script.
"""
import math
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13
IR_VERSION = 8


def weight(i, j):
    return ((i * 7 + j * 3) % 11 - 5) / 10.0


def bias(j):
    return (j % 3 - 1) / 4.0


def affine_tanh(frames, inputs, outputs, batch=None):
    """tanh(X W + B) per frame; X is [frames, inputs]."""
    w = np.array([[weight(i, j) for j in range(outputs)] for i in range(inputs)], dtype=np.float32)
    b = np.array([bias(j) for j in range(outputs)], dtype=np.float32)
    first = batch if batch is not None else frames
    graph = helper.make_graph(
        [
            helper.make_node("MatMul", ["x", "w"], ["xw"]),
            helper.make_node("Add", ["xw", "b"], ["xwb"]),
            helper.make_node("Tanh", ["xwb"], ["y"]),
        ],
        "affine_tanh",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, [first, inputs])],
        [helper.make_tensor_value_info("y", TensorProto.FLOAT, [first, outputs])],
        [numpy_helper.from_array(w, "w"), numpy_helper.from_array(b, "b")],
    )
    return graph


def sum_and_product(frames, width):
    """Two inputs and two outputs, to check that buffers meet the right tensors."""
    shape = [frames, width]
    return helper.make_graph(
        [helper.make_node("Add", ["a", "b"], ["sum"]), helper.make_node("Mul", ["a", "b"], ["product"])],
        "sum_and_product",
        [helper.make_tensor_value_info("a", TensorProto.FLOAT, shape),
         helper.make_tensor_value_info("b", TensorProto.FLOAT, shape)],
        [helper.make_tensor_value_info("sum", TensorProto.FLOAT, shape),
         helper.make_tensor_value_info("product", TensorProto.FLOAT, shape)],
    )


def dense_stack(frames, widths, seed):
    """A feed-forward network of realistic size: tanh hidden layers, linear output."""
    rng = np.random.default_rng(seed)
    nodes, initializers = [], []
    current = "x"
    for layer, (fan_in, fan_out) in enumerate(zip(widths, widths[1:])):
        w = (rng.standard_normal((fan_in, fan_out)) / np.sqrt(fan_in)).astype(np.float32)
        b = np.zeros(fan_out, dtype=np.float32)
        initializers += [numpy_helper.from_array(w, f"w{layer}"), numpy_helper.from_array(b, f"b{layer}")]
        nodes.append(helper.make_node("MatMul", [current, f"w{layer}"], [f"m{layer}"]))
        last = layer == len(widths) - 2
        nodes.append(helper.make_node("Add", [f"m{layer}", f"b{layer}"], ["y" if last else f"a{layer}"]))
        if not last:
            nodes.append(helper.make_node("Tanh", [f"a{layer}"], [f"h{layer}"]))
            current = f"h{layer}"
    return helper.make_graph(
        nodes, "dense_stack",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, [frames, widths[0]])],
        [helper.make_tensor_value_info("y", TensorProto.FLOAT, [frames, widths[-1]])],
        initializers)


def conv_stack(frames, channels, kernel, seed):
    """A 1-D convolutional network over time: [frames, in] -> [frames, out]."""
    rng = np.random.default_rng(seed)
    nodes = [
        helper.make_node("Transpose", ["x"], ["xt"], perm=[1, 0]),
        helper.make_node("Unsqueeze", ["xt", "axis0"], ["c0"]),
    ]
    initializers = [numpy_helper.from_array(np.array([0], dtype=np.int64), "axis0")]
    current = "c0"
    for layer, (fan_in, fan_out) in enumerate(zip(channels, channels[1:])):
        w = (rng.standard_normal((fan_out, fan_in, kernel)) / np.sqrt(fan_in * kernel)).astype(np.float32)
        b = np.zeros(fan_out, dtype=np.float32)
        initializers += [numpy_helper.from_array(w, f"k{layer}"), numpy_helper.from_array(b, f"kb{layer}")]
        nodes.append(helper.make_node("Conv", [current, f"k{layer}", f"kb{layer}"], [f"v{layer}"],
                                      pads=[kernel // 2, kernel // 2]))
        last = layer == len(channels) - 2
        if last:
            current = f"v{layer}"
        else:
            nodes.append(helper.make_node("Tanh", [f"v{layer}"], [f"t{layer}"]))
            current = f"t{layer}"
    nodes += [
        helper.make_node("Squeeze", [current, "axis0"], ["yt"]),
        helper.make_node("Transpose", ["yt"], ["y"], perm=[1, 0]),
    ]
    return helper.make_graph(
        nodes, "conv_stack",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, [frames, channels[0]])],
        [helper.make_tensor_value_info("y", TensorProto.FLOAT, [frames, channels[-1]])],
        initializers)


def vocoder_sample_weight(f):
    return 0.5 / (f + 1)


def vocoder_frame_weight(k):
    return ((k * 5) % 7 - 3) / 20.0


def tiny_vocoder(segment, left, right, period, frame_dim, sample_dim):
    """A neural vocoder stand-in that looks at each sample on its own: output
    sample l of output frame i is tanh(sum_f s[left + i, l, f] ws[f] +
    sum_k x[left + i, k] wc[k]), s the sample features [segment, period,
    sample_dim] and x the frame features [segment, frame_dim]; the output
    holds the frames between the margins, [segment - left - right, period]."""
    out_frames = segment - left - right
    ws = np.array([[vocoder_sample_weight(f)] for f in range(sample_dim)], dtype=np.float32)
    wc = np.array([[vocoder_frame_weight(k)] for k in range(frame_dim)], dtype=np.float32)
    ints = lambda values, name: numpy_helper.from_array(np.array(values, dtype=np.int64), name)
    return helper.make_graph(
        [
            helper.make_node("Slice", ["samples", "begin", "end", "axis0"], ["s"]),
            helper.make_node("MatMul", ["s", "ws"], ["sw"]),
            helper.make_node("Slice", ["frames", "begin", "end", "axis0"], ["x"]),
            helper.make_node("MatMul", ["x", "wc"], ["xw"]),
            helper.make_node("Unsqueeze", ["xw", "axis2"], ["xw3"]),
            helper.make_node("Add", ["sw", "xw3"], ["sum"]),
            helper.make_node("Tanh", ["sum"], ["t"]),
            helper.make_node("Reshape", ["t", "shape"], ["wave"]),
        ],
        "tiny_vocoder",
        [helper.make_tensor_value_info("samples", TensorProto.FLOAT, [segment, period, sample_dim]),
         helper.make_tensor_value_info("frames", TensorProto.FLOAT, [segment, frame_dim])],
        [helper.make_tensor_value_info("wave", TensorProto.FLOAT, [out_frames, period])],
        [numpy_helper.from_array(ws, "ws"), numpy_helper.from_array(wc, "wc"),
         ints([left], "begin"), ints([segment - right], "end"), ints([0], "axis0"), ints([2], "axis2"),
         ints([out_frames, period], "shape")])


# The tiny voice's vocoder sings from the features the engine gives every
# sample (noise, the sine at the pitch, voiced or not) and the frame's
# loudness, read from its mel-cepstrum: voiced samples take a pulse made from
# the sine, exp(k (sine - 1)), with its mean taken off and scaled to unit
# power, which carries the pitch's harmonics; unvoiced ones the noise. The
# loudness glides across each frame from the frame before's to its own, so
# that a change of sound does not jump in level from one sample to the next
# at a frame's edge.
PULSE_SHARPNESS = 5.0
PULSE_MEAN = 0.183457  # of exp(5 (sin - 1)) over a period: exp(-5) I0(5)
PULSE_RMS = 0.306832  # of that pulse with its mean taken off
VOCODER_MGC_COLUMN = 2  # frame features: voicing, log F0, MGC 0 .. 31, ...


def tiny_singing_vocoder(segment, left, right, period, frame_dim, sample_dim, loudness):
    """wave[i, l] = exp(g[i, l]) (v h(sine) + (1 - v) noise), with noise,
    sine and v the features of sample l of frame left + i, and
    g[i, l] = p + (c - p) (l + 1) / period the log level gliding from
    p = x[left + i - 1] . loudness to c = x[left + i] . loudness, loudness
    one weight per frame feature (left is at least 1)."""
    out_frames = segment - left - right
    ints = lambda values, name: numpy_helper.from_array(np.array(values, dtype=np.int64), name)
    floats = lambda value, name: numpy_helper.from_array(np.array(value, dtype=np.float32), name)
    column = lambda name, k: helper.make_node("Slice", ["s", f"at{k}", f"to{k}", "axis2"], [name])
    return helper.make_graph(
        [
            helper.make_node("Slice", ["samples", "begin", "end", "axis0"], ["s"]),
            column("noise3", 0), column("sine3", 1), column("voiced3", 2),
            helper.make_node("Squeeze", ["noise3", "axis2"], ["noise"]),
            helper.make_node("Squeeze", ["sine3", "axis2"], ["sine"]),
            helper.make_node("Squeeze", ["voiced3", "axis2"], ["voiced"]),
            helper.make_node("Sub", ["sine", "one"], ["below"]),
            helper.make_node("Mul", ["below", "sharpness"], ["sharp"]),
            helper.make_node("Exp", ["sharp"], ["peak"]),
            helper.make_node("Sub", ["peak", "pulse_mean"], ["centred"]),
            helper.make_node("Mul", ["centred", "pulse_scale"], ["pulse"]),
            helper.make_node("Sub", ["pulse", "noise"], ["difference"]),
            helper.make_node("Mul", ["voiced", "difference"], ["voiced_part"]),
            helper.make_node("Add", ["noise", "voiced_part"], ["source"]),
            helper.make_node("Slice", ["frames", "begin", "end", "axis0"], ["x"]),
            helper.make_node("MatMul", ["x", "loudness_weights"], ["log_level"]),
            helper.make_node("Slice", ["frames", "begin_before", "end_before", "axis0"], ["x_before"]),
            helper.make_node("MatMul", ["x_before", "loudness_weights"], ["log_level_before"]),
            helper.make_node("Sub", ["log_level", "log_level_before"], ["log_rise"]),
            helper.make_node("Mul", ["log_rise", "glide"], ["log_glide"]),
            helper.make_node("Add", ["log_level_before", "log_glide"], ["log_gliding"]),
            helper.make_node("Exp", ["log_gliding"], ["level"]),
            helper.make_node("Mul", ["source", "level"], ["wave_frames"]),
            helper.make_node("Reshape", ["wave_frames", "shape"], ["wave"]),
        ],
        "tiny_singing_vocoder",
        [helper.make_tensor_value_info("samples", TensorProto.FLOAT, [segment, period, sample_dim]),
         helper.make_tensor_value_info("frames", TensorProto.FLOAT, [segment, frame_dim])],
        [helper.make_tensor_value_info("wave", TensorProto.FLOAT, [out_frames, period])],
        [ints([left], "begin"), ints([segment - right], "end"), ints([0], "axis0"),
         ints([left - 1], "begin_before"), ints([segment - right - 1], "end_before"),
         numpy_helper.from_array(np.array([[(l + 1) / period for l in range(period)]], dtype=np.float32), "glide"),
         ints([2], "axis2"), ints([0], "at0"), ints([1], "to0"), ints([1], "at1"), ints([2], "to1"),
         ints([2], "at2"), ints([3], "to2"), ints([out_frames, period], "shape"),
         numpy_helper.from_array(np.array([[w] for w in loudness], dtype=np.float32), "loudness_weights"),
         floats(1.0, "one"), floats(PULSE_SHARPNESS, "sharpness"), floats(PULSE_MEAN, "pulse_mean"),
         floats(1.0 / PULSE_RMS, "pulse_scale")])


# The tiny voice's models (see TinyVoice.h, which writes them into the voice
# with the settings that name these widths). Each is one layer,
# y = offset + scale * tanh(x W + b) + x P, with W and b from weight() and
# bias(), and P a fixed linear map from chosen input columns.
TINY_CONTEXT_SEGMENT = 16
TINY_CNN_SEGMENT = 400
TINY_UNIQUE_INPUTS = 20
TINY_UNIQUE_OUTPUTS = 8
TINY_COMMON_INPUTS = 9
TINY_COMMON_OUTPUTS = 4
TINY_FFNN_OUTPUTS = 16
TINY_CODE_WIDTH = 5  # one note log F0 column, then four frame positions
TINY_CNN1_OUTPUTS = 7  # LF0 2, VIB 3, MGC0 1, BAP0 1
TINY_CNN2_OUTPUTS = 35  # MGC1 31, BAP1 4
TINY_DURNN_INPUTS = 9
TINY_DURNN_OUTPUTS = 12  # five state means, five state variances, phoneme mean and variance

# The voice sings: every phoneme belongs to one of eight sound classes, which
# the context models pass on unchanged and the acoustic models turn into the
# class's spectrum, band values and voicing.
SAMPLING_FREQUENCY = 48000.0
ALPHA = 0.55  # the voice's frequency warping (its default ALPHA)
MGC_ORDER = 31  # MGC0 and MGC1: coefficients 0 .. 31
BAP_COEFFICIENTS = 5  # BAP0 and BAP1, the mel-cepstral band values
ENVELOPE_RANGE = math.log(10.0) * 60.0 / 20.0  # 60 dB, in natural-log units
FIT_BAND = 5000.0  # Hz: a vowel's cepstrum is fitted to its envelope below this
FIT_WEIGHT_ABOVE = 0.01  # and weighs the rest of the band this much
CEPSTRUM_DIGITS = 6  # decimals kept of each coefficient

# Formant frequencies and bandwidths (Hz) of the five vowels sung by a
# soprano, as published in the common formant tables of sung vowels.
VOWEL_FORMANTS = {
    "a": ([800, 1150, 2900, 3900, 4950], [80, 90, 120, 130, 140]),
    "i": ([270, 2140, 2950, 3900, 4950], [60, 90, 100, 120, 120]),
    "u": ([325, 700, 2700, 3800, 4950], [50, 60, 170, 180, 200]),
    "e": ([350, 2000, 2800, 3600, 4950], [60, 100, 120, 150, 200]),
    "o": ([450, 800, 2830, 3800, 4950], [70, 80, 100, 130, 135]),
}

# The classes in the order of the Japanese context model's outputs, each with
# the input columns of that model (see TinyVoice.h: the state positions, then
# silence, breath, vowel, moraic nasal, voiced and unvoiced consonant,
# geminate, a, i, u, e, o, ...) that make a phoneme one of them, its
# resonances, the level of its samples (RMS, 16-bit scale), whether it is
# voiced, and its band values as mel-cepstral coefficients (BAP0, BAP1): the
# excitation takes the logistic of each band's value as its share of pitch
# pulses, so vowels are high (clean, a little breathier at the top).
NOISY_BANDS = [-3.0, 0.0, 0.0, 0.0, 0.0]
VOWEL_BANDS = [4.0, 1.5, 0.0, 0.0, 0.0]
SOUND_CLASSES = [
    ("a", [9], VOWEL_FORMANTS["a"], 2500.0, True, VOWEL_BANDS),
    ("i", [10], VOWEL_FORMANTS["i"], 2500.0, True, VOWEL_BANDS),
    ("u", [11], VOWEL_FORMANTS["u"], 2500.0, True, VOWEL_BANDS),
    ("e", [12], VOWEL_FORMANTS["e"], 2500.0, True, VOWEL_BANDS),
    ("o", [13], VOWEL_FORMANTS["o"], 2500.0, True, VOWEL_BANDS),
    # Voiced consonants and the moraic nasal: a quieter nasal murmur.
    ("murmur", [5, 6], ([250, 2200, 3500], [100, 300, 400]), 700.0, True, [3.0, 1.0, 0.0, 0.0, 0.0]),
    # Unvoiced consonants: short noise, strongest at the top of the band.
    ("noise", [7], ([3000, 5500, 8000], [1500, 2000, 3000]), 600.0, False, NOISY_BANDS),
    # Silence, breath and the geminate stop: next to nothing.
    ("quiet", [2, 3, 8], ([], []), 1.0, False, NOISY_BANDS),
]


def log_envelope(formants, bandwidths, frequency):
    """Natural-log amplitude at one frequency of a cascade of unit-gain
    resonators."""
    w = 2.0 * math.pi * frequency / SAMPLING_FREQUENCY
    total = 0.0
    for f, b in zip(formants, bandwidths):
        r = math.exp(-math.pi * b / SAMPLING_FREQUENCY)
        c = 2.0 * r * math.cos(2.0 * math.pi * f / SAMPLING_FREQUENCY)
        gain = 1.0 - c + r * r
        # |1 - c z + r^2 z^2| at z = exp(-i w)
        real = 1.0 - c * math.cos(w) + r * r * math.cos(2.0 * w)
        imaginary = c * math.sin(w) - r * r * math.sin(2.0 * w)
        total += math.log(abs(gain) / math.hypot(real, imaginary))
    return total


def log_add(a, b):
    high, low = max(a, b), min(a, b)
    return high + math.log1p(math.exp(low - high))


def warped_grid(points):
    """Midpoints of points equal steps of the warped axis, with the linear
    frequencies (radians) they stand for."""
    warped = [(k + 0.5) * math.pi / points for k in range(points)]
    linear = [w + 2.0 * math.atan(-ALPHA * math.sin(w) / (1.0 + ALPHA * math.cos(w))) for w in warped]
    return warped, linear


def floored_envelope(formants, bandwidths, linear):
    """The resonances' log envelope on the given frequencies, with a floor
    ENVELOPE_RANGE below its peak, as the noise of a real recording sets
    one: it keeps the filter's dynamic range small."""
    envelope = [log_envelope(formants, bandwidths, v * SAMPLING_FREQUENCY / (2.0 * math.pi)) for v in linear]
    floor = max(envelope) - ENVELOPE_RANGE
    return [log_add(2.0 * e, 2.0 * floor) / 2.0 for e in envelope]


def solve(matrix, vector):
    """Gaussian elimination with partial pivoting; every sum exactly rounded."""
    n = len(vector)
    rows = [list(matrix[i]) + [vector[i]] for i in range(n)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(rows[r][col]))
        rows[col], rows[pivot] = rows[pivot], rows[col]
        for r in range(col + 1, n):
            factor = rows[r][col] / rows[col][col]
            rows[r] = [a - factor * b for a, b in zip(rows[r], rows[col])]
    result = [0.0] * n
    for r in reversed(range(n)):
        known = math.fsum(rows[r][c] * result[c] for c in range(r + 1, n))
        result[r] = (rows[r][n] - known) / rows[r][r]
    return result


def cepstrum_by_least_squares(warped, linear, envelope):
    """Coefficients 0 .. MGC_ORDER whose cosine series on the warped axis
    comes closest to the envelope in the band where the formants of a
    vowel lie (below FIT_BAND Hz), the band above weighing little: a
    truncated series spends its few terms on the whole band alike and
    blurs formants that lie close."""
    band = 2.0 * math.pi * FIT_BAND / SAMPLING_FREQUENCY
    weights = [1.0 if v < band else FIT_WEIGHT_ABOVE for v in linear]
    basis = [[math.cos(m * w) for w in warped] for m in range(MGC_ORDER + 1)]
    matrix = [[math.fsum(g * a * b for g, a, b in zip(weights, basis[m], basis[n])) for n in range(MGC_ORDER + 1)]
              for m in range(MGC_ORDER + 1)]
    vector = [math.fsum(g * a * e for g, a, e in zip(weights, basis[m], envelope)) for m in range(MGC_ORDER + 1)]
    return solve(matrix, vector)


def cepstrum_by_truncation(warped, envelope):
    """The first MGC_ORDER + 1 terms of the envelope's cosine series."""
    points = len(warped)
    c = [math.fsum(math.cos(m * w) * e for w, e in zip(warped, envelope)) / points for m in range(MGC_ORDER + 1)]
    return [c[0]] + [2.0 * v for v in c[1:]]


def mel_cepstrum(formants, bandwidths, level, fitted=False, points=1024):
    """Coefficients 0 .. MGC_ORDER of the envelope on the warped frequency
    axis, so that the MLSA filter's response exp(sum c(m) cos(m w)) follows
    the resonances (fitted where they lie when fitted is set); c(0) sets the
    output's RMS to level for an excitation of unit power.

    Every sum is exactly rounded (math.fsum) and the result is rounded to a
    fixed grid, so that the models are the same bytes on every machine,
    whatever linear-algebra library or processor it has."""
    warped, linear = warped_grid(points)
    envelope = floored_envelope(formants, bandwidths, linear)
    if fitted:
        c = cepstrum_by_least_squares(warped, linear, envelope)
    else:
        c = cepstrum_by_truncation(warped, envelope)
    # The series' power over the linear axis gives the gain.
    linear_grid = [(k + 0.5) * math.pi / points for k in range(points)]
    warped_points = [v + 2.0 * math.atan(ALPHA * math.sin(v) / (1.0 - ALPHA * math.cos(v))) for v in linear_grid]
    power = math.fsum(math.exp(2.0 * math.fsum(math.cos(m * w) * c[m] for m in range(MGC_ORDER + 1)))
                      for w in warped_points) / points
    c[0] += math.log(level) - 0.5 * math.log(power)
    return [round(v, CEPSTRUM_DIGITS) for v in c]


def sound_class_tables():
    """Per class: its mel-cepstrum (MGC_ORDER + 1), band values and voicing."""
    tables = []
    for name, _, (formants, bandwidths), level, voiced, bands in SOUND_CLASSES:
        fitted = name in VOWEL_FORMANTS
        tables.append((mel_cepstrum(formants, bandwidths, level, fitted), bands, 1.0 if voiced else 0.0))
    return tables


def tiny_layer(frames, inputs, outputs, offset, scale, passthrough=(), linear=None):
    """offset and scale give one value per output; passthrough lists
    (input column, output column) pairs that copy, linear maps such pairs to
    any weight."""
    w = np.array([[weight(i, j) for j in range(outputs)] for i in range(inputs)], dtype=np.float32)
    b = np.array([bias(j) for j in range(outputs)], dtype=np.float32)
    pairs = dict(linear or {})
    for i, j in passthrough:
        pairs[(i, j)] = 1.0
    nodes = [
        helper.make_node("MatMul", ["x", "w"], ["xw"]),
        helper.make_node("Add", ["xw", "b"], ["xwb"]),
        helper.make_node("Tanh", ["xwb"], ["t"]),
        helper.make_node("Mul", ["t", "scale"], ["ts"]),
        helper.make_node("Add", ["ts", "offset"], ["y" if not pairs else "tso"]),
    ]
    initializers = [numpy_helper.from_array(w, "w"), numpy_helper.from_array(b, "b"),
                    numpy_helper.from_array(np.array(scale, dtype=np.float32), "scale"),
                    numpy_helper.from_array(np.array(offset, dtype=np.float32), "offset")]
    if pairs:
        p = np.zeros((inputs, outputs), dtype=np.float32)
        for (i, j), value in pairs.items():
            p[i, j] += value
        initializers.append(numpy_helper.from_array(p, "p"))
        nodes += [helper.make_node("MatMul", ["x", "p"], ["xp"]), helper.make_node("Add", ["tso", "xp"], ["y"])]
    return helper.make_graph(
        nodes, "tiny_layer",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, [frames, inputs])],
        [helper.make_tensor_value_info("y", TensorProto.FLOAT, [frames, outputs])],
        initializers)


def echo(frames, width):
    """Gives its input back unchanged, so a test sees each column its model is handed."""
    shape = [frames, width]
    return helper.make_graph(
        [helper.make_node("Identity", ["x"], ["y"])], "echo",
        [helper.make_tensor_value_info("x", TensorProto.FLOAT, shape)],
        [helper.make_tensor_value_info("y", TensorProto.FLOAT, shape)])


def plain_tanh(frames, inputs, outputs):
    return tiny_layer(frames, inputs, outputs, [0.0] * outputs, [1.0] * outputs)


# The variance of the duration model's phoneme-level value, wide enough that
# read as a phoneme length (realignment off) it leaves the lengths to the
# states.
TINY_SHIFT_VARIANCE = 10000.0


def tiny_duration_network(code_width=0):
    """Durations in frames from the phoneme's kind (duration inputs: silence,
    breath, vowel, voiced and unvoiced consonant, geminate, ...): a
    consonant about 12 frames, a vowel or a silence about 40, each state a
    fifth. Consonants vary little, vowels and silences much, so that the
    timing fits the notes by stretching the vowels. The phoneme-level pair is
    the shift of the phoneme's start from its note onset, which realignment
    adds where the phoneme is the core of its note: 0, the vowel on the
    beat. code_width columns after the duration inputs are each added
    unchanged to one output, column TINY_DURNN_INPUTS + k to output k."""
    kinds = {0: (6.0, 20.0), 1: (2.0, 5.0), 2: (6.0, 20.0), 3: (0.4, 0.0), 4: (0.4, 0.0), 5: (4.0, 10.0)}
    durations = {}
    for i, (state_mean, state_variance) in kinds.items():
        for s in range(5):
            durations[(i, s)] = state_mean
            durations[(i, 5 + s)] = state_variance
    for k in range(code_width):
        durations[(TINY_DURNN_INPUTS + k, k)] = 1.0
    return tiny_layer(TINY_CONTEXT_SEGMENT, TINY_DURNN_INPUTS + code_width, TINY_DURNN_OUTPUTS,
                      offset=[2.0] * 5 + [1.0] * 5 + [0.0, TINY_SHIFT_VARIANCE], scale=[0.0] * TINY_DURNN_OUTPUTS,
                      linear=durations)


def tiny_voice_models(folder):
    cnn1_inputs = TINY_CODE_WIDTH + TINY_FFNN_OUTPUTS
    cnn2_inputs = TINY_CNN1_OUTPUTS + cnn1_inputs
    classes = len(SOUND_CLASSES)
    tables = sound_class_tables()
    # The Japanese context model marks the phoneme's class: output k is the
    # sum of class k's question columns (each phoneme answers one of them).
    unique = {(i, k): 1.0 for k, sound in enumerate(SOUND_CLASSES) for i in sound[1]}
    save(tiny_layer(TINY_CONTEXT_SEGMENT, TINY_UNIQUE_INPUTS, TINY_UNIQUE_OUTPUTS, [0.0] * TINY_UNIQUE_OUTPUTS,
                    [0.0] * TINY_UNIQUE_OUTPUTS, linear=unique), folder, "tiny_unique_ctxnn.onnx")
    save(plain_tanh(TINY_CONTEXT_SEGMENT, TINY_COMMON_INPUTS, TINY_COMMON_OUTPUTS), folder, "tiny_common_ctxnn.onnx")
    # The FFNN passes the classes on in its first outputs; the rest move a
    # little with the notes around.
    rest = TINY_FFNN_OUTPUTS - classes
    save(tiny_layer(TINY_CONTEXT_SEGMENT, TINY_UNIQUE_OUTPUTS + TINY_COMMON_OUTPUTS, TINY_FFNN_OUTPUTS,
                    [0.0] * TINY_FFNN_OUTPUTS, [0.0] * classes + [1.0] * rest,
                    passthrough=[(k, k) for k in range(classes)]), folder, "tiny_ffnn.onnx")
    # CNN1: log F0 is the note's (input column 0); voiced classes are voiced;
    # no vibrato depth, at 5.5 Hz; C0 and the first band coefficient
    # are the class's.
    cnn1_class = TINY_CODE_WIDTH  # where the classes lie in the CNN1 input
    cnn1 = {}
    for k, (cepstrum, bands, voiced) in enumerate(tables):
        cnn1[(cnn1_class + k, 1)] = voiced
        cnn1[(cnn1_class + k, 4)] = voiced
        cnn1[(cnn1_class + k, 5)] = cepstrum[0]
        cnn1[(cnn1_class + k, 6)] = bands[0]
    save(tiny_layer(TINY_CNN_SEGMENT, cnn1_inputs, TINY_CNN1_OUTPUTS,
                    offset=[0.0, 0.0, 0.0, 5.5, 0.0, 0.0, 0.0], scale=[0.0] * TINY_CNN1_OUTPUTS,
                    passthrough=[(0, 0)], linear=cnn1), folder, "tiny_cnn1.onnx")
    # CNN2: the rest of the class's mel-cepstrum and band values.
    cnn2_class = TINY_CNN1_OUTPUTS + cnn1_class
    cnn2 = {}
    for k, (cepstrum, bands, _) in enumerate(tables):
        for m in range(1, MGC_ORDER + 1):
            cnn2[(cnn2_class + k, m - 1)] = cepstrum[m]
        for m in range(1, BAP_COEFFICIENTS):
            cnn2[(cnn2_class + k, MGC_ORDER + m - 1)] = bands[m]
    save(tiny_layer(TINY_CNN_SEGMENT, cnn2_inputs, TINY_CNN2_OUTPUTS,
                    offset=[0.0] * TINY_CNN2_OUTPUTS, scale=[0.0] * TINY_CNN2_OUTPUTS, linear=cnn2),
         folder, "tiny_cnn2.onnx")
    save(tiny_duration_network(), folder, "tiny_durnn.onnx")
    # The echo voice's frame-level models (TinyVoice::MakeEcho): CNN1 reads
    # [note log F0 1 | style 2 | emotion 2 | speaker 3 | frame positions 4 |
    # FFNN 16], CNN2 [FFNN 16, the codes 12 and CNN1 28].
    save(echo(TINY_CNN_SEGMENT, 28), folder, "tiny_echo_cnn1.onnx")
    save(echo(TINY_CNN_SEGMENT, 56), folder, "tiny_echo_cnn2.onnx")
    # Frame features: voicing, log F0, 32 MGC, 5 BAP, alpha.
    save(tiny_singing_vocoder(40, 4, 4, 240, 40, 3, vocoder_loudness(tables)), folder,
         "vocoder_s40_a4_z4_n240_c40_f3.onnx")


def vocoder_loudness(tables):
    """Weights of the frame features whose sum is the log of a frame's level:
    1 for C0, and on C1 .. MGC_ORDER the smallest weights that give every
    sound class its level (the part the rest of its envelope takes from C0)."""
    sounds = [(cepstrum, math.log(sound[3]) - cepstrum[0])
              for sound, (cepstrum, _, _) in zip(SOUND_CLASSES, tables) if any(cepstrum[1:])]
    rows = [cepstrum[1:] for cepstrum, _ in sounds]
    gram = [[math.fsum(a * b for a, b in zip(r, q)) for q in rows] for r in rows]
    y = solve(gram, [rest for _, rest in sounds])
    shape = [math.fsum(y[k] * rows[k][m] for k in range(len(rows))) for m in range(MGC_ORDER)]
    weights = [0.0] * 40
    weights[VOCODER_MGC_COLUMN] = 1.0
    for m, w in enumerate(shape):
        weights[VOCODER_MGC_COLUMN + 1 + m] = round(w, CEPSTRUM_DIGITS)
    return weights


def save(graph, folder, name):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)], producer_name="cantelo-tests")
    model.ir_version = IR_VERSION
    onnx.checker.check_model(model, full_check=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(model.SerializeToString())


# The tiny voice with duration codes (TinyVoice::MakeWithDurationCodes): its
# duration network reads the duration features, then a style code of 2, an
# emotion code of 3 and a speaker code of 4 columns.
TINY_DURNN_CODE_WIDTH = 9


def tiny_duration_code_models(folder):
    save(tiny_duration_network(TINY_DURNN_CODE_WIDTH), folder, "tiny_durnn_codes.onnx")


def main():
    which, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    if which == "tests":
        save(affine_tanh(4, 3, 2), folder, "affine_tanh_4x3x2.onnx")
        save(affine_tanh(100, 3, 2), folder, "affine_tanh_100x3x2.onnx")
        save(affine_tanh(201, 3, 2), folder, "affine_tanh_201x3x2.onnx")
        save(affine_tanh(4, 3, 2, batch="batch"), folder, "affine_tanh_symbolic_batch.onnx")
        save(sum_and_product(2, 3), folder, "sum_and_product_2x3.onnx")
        save(tiny_vocoder(8, 2, 1, 4, 5, 3), folder, "vocoder_s8_a2_z1_n4_c5_f3.onnx")
        save(tiny_vocoder(40, 4, 4, 240, 9, 3), folder, "vocoder_s40_a4_z4_n240_c9_f3.onnx")
        save(tiny_vocoder(40, 4, 4, 240, 2, 1), folder, "vocoder_s40_a4_z4_n240_c2_f1.onnx")
        tiny_voice_models(folder)
        tiny_duration_code_models(folder)
    elif which == "bench":
        save(dense_stack(400, [600, 512, 512, 512, 200], seed=1), folder, "ffnn_400x600x200.onnx")
        save(conv_stack(400, [600, 256, 256, 200], kernel=5, seed=2), folder, "cnn_400x600x200.onnx")
        save(tiny_vocoder(40, 4, 4, 240, 9, 3), folder, "vocoder_s40_a4_z4_n240_c9_f3.onnx")
    else:
        sys.exit("usage: make_test_models.py tests|bench OUTPUT_FOLDER")


if __name__ == "__main__":
    main()
