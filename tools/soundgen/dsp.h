// The synthesiser's toolkit: a portable random generator, oscillators, filters, envelopes, grains, a small
// reverb, and the finishing steps every clip goes through before it is written as WAV. Included by
// soundgen.cpp only (the tool is one translation unit).
//
// Sections:
//   1. Random numbers and buffers
//   2. Building blocks: oscillators, filters, envelopes, grains, reverb
//   3. Finishing: DC removal, fades, seamless loops, normalising, WAV output
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buf = std::vector<double>;

// ---------------------------------------------------------------------------------------------------
// 1. Random numbers and buffers
// ---------------------------------------------------------------------------------------------------

// SplitMix64: tiny, fast and the same on every platform (the standard distributions are not).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double bipolar() { return uniform() * 2.0 - 1.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    std::uint64_t state_;
};

std::size_t samplesFor(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}
double timeAt(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

void mixInto(Buf& dst, const Buf& src, double gain, std::size_t offset = 0) {
    for (std::size_t i = 0; i < src.size() && i + offset < dst.size(); ++i)
        dst[i + offset] += src[i] * gain;
}

double dbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// ---------------------------------------------------------------------------------------------------
// 2. Building blocks
// ---------------------------------------------------------------------------------------------------

Buf whiteNoise(std::size_t n, Rng& rng) {
    Buf out(n);
    for (double& s : out)
        s = rng.bipolar();
    return out;
}

// Integrated noise with a leak: a deep, rolling rumble.
Buf brownNoise(std::size_t n, Rng& rng) {
    Buf out(n);
    double y = 0.0;
    for (double& s : out) {
        y = y * 0.995 + rng.bipolar() * 0.1;
        s = y;
    }
    return out;
}

// A sine whose frequency follows f(t); the phase is integrated so sweeps stay smooth.
Buf sweepSine(std::size_t n, const std::function<double(double)>& freq, double phase = 0.0) {
    Buf out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = std::sin(kTwoPi * phase);
        phase += freq(timeAt(i)) / kRate;
        phase -= std::floor(phase);
    }
    return out;
}

// Band-limited sawtooth (polyBLEP) following f(t).
Buf sweepSaw(std::size_t n, const std::function<double(double)>& freq, double phase = 0.0) {
    Buf out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double dt = freq(timeAt(i)) / kRate;
        double v = 2.0 * phase - 1.0;
        if (phase < dt) {
            const double x = phase / dt;
            v -= x + x - x * x - 1.0;
        } else if (phase > 1.0 - dt) {
            const double x = (phase - 1.0) / dt;
            v -= x * x + x + x + 1.0;
        }
        out[i] = v;
        phase += dt;
        phase -= std::floor(phase);
    }
    return out;
}

// RBJ biquad; coefficients may be recomputed every sample for sweeps.
class Biquad {
  public:
    enum class Type { LowPass, HighPass, BandPass };

    void set(Type type, double freq, double q) {
        freq = std::clamp(freq, 10.0, kRate * 0.45);
        const double w = kTwoPi * freq / kRate;
        const double cw = std::cos(w);
        const double alpha = std::sin(w) / (2.0 * q);
        double b0, b1, b2;
        switch (type) {
            case Type::LowPass:
                b0 = (1.0 - cw) / 2.0;
                b1 = 1.0 - cw;
                b2 = b0;
                break;
            case Type::HighPass:
                b0 = (1.0 + cw) / 2.0;
                b1 = -(1.0 + cw);
                b2 = b0;
                break;
            default:  // band-pass with 0 dB peak gain
                b0 = alpha;
                b1 = 0.0;
                b2 = -alpha;
                break;
        }
        const double a0 = 1.0 + alpha;
        b0_ = b0 / a0;
        b1_ = b1 / a0;
        b2_ = b2 / a0;
        a1_ = -2.0 * cw / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double process(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

using FilterType = Biquad::Type;

// Runs a buffer through a biquad whose cutoff follows f(t).
Buf filter(const Buf& in, FilterType type, const std::function<double(double)>& freq, double q = 0.707) {
    Biquad bq;
    Buf out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (i % 16 == 0) bq.set(type, freq(timeAt(i)), q);  // cutoffs glide slowly next to the sample rate
        out[i] = bq.process(in[i]);
    }
    return out;
}

Buf filterFixed(const Buf& in, FilterType type, double freq, double q = 0.707) {
    return filter(
        in, type, [freq](double) { return freq; }, q);
}

// Multiplies a buffer by an envelope e(t).
void shape(Buf& b, const std::function<double(double)>& env) {
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] *= env(timeAt(i));
}

// Attack-then-exponential-decay envelope: rises over `attack` seconds, then falls with time constant tau.
double hit(double t, double attack, double tau) {
    if (t < attack) return attack > 0.0 ? t / attack : 1.0;
    return std::exp(-(t - attack) / tau);
}

// Smooth bell between 0 and 1 peaking at `peak` (fraction of `length`).
double bell(double t, double length, double peak) {
    const double x = std::clamp(t / length, 0.0, 1.0);
    if (x < peak) return std::pow(std::sin(0.5 * kPi * x / peak), 2.0);
    return std::pow(std::cos(0.5 * kPi * (x - peak) / (1.0 - peak)), 2.0);
}

double softClip(double x, double drive) {
    return std::tanh(drive * x) / std::tanh(drive);
}

void saturate(Buf& b, double drive) {
    double peak = 0.0;
    for (double s : b)
        peak = std::max(peak, std::abs(s));
    if (peak <= 0.0) return;
    for (double& s : b)
        s = softClip(s / peak, drive) * peak;
}

// Sparse pops: each grain is a short burst of noise with a sharp front, the crackle of burning debris
// and ice. density(t) is grains per second; grain length and brightness are drawn per grain.
struct GrainSettings {
    double minLength = 0.0004;  // seconds
    double maxLength = 0.003;
    double minGain = 0.2;
    double maxGain = 1.0;
    double ringFreqLo = 0.0;  // when above zero, grains ring at a random pitch in this band
    double ringFreqHi = 0.0;
};

Buf grains(std::size_t n, Rng& rng, const std::function<double(double)>& density, const GrainSettings& g) {
    Buf out(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double p = density(timeAt(i)) / kRate;
        if (rng.uniform() >= p) continue;
        const double len = rng.range(g.minLength, g.maxLength);
        // Squaring the draw makes loud pops rare, as in real crackle.
        const double u = rng.uniform();
        const double amp = g.minGain + (g.maxGain - g.minGain) * u * u;
        const double sign = rng.uniform() < 0.5 ? -1.0 : 1.0;
        const std::size_t m = samplesFor(len * 4.0);
        const double ring = g.ringFreqHi > 0.0 ? rng.range(g.ringFreqLo, g.ringFreqHi) : 0.0;
        const double phase = rng.uniform();
        for (std::size_t k = 0; k < m && i + k < n; ++k) {
            const double t = timeAt(k);
            const double env = std::exp(-t / len);
            const double body = ring > 0.0 ? std::sin(kTwoPi * (phase + ring * t)) : rng.bipolar();
            out[i + k] += sign * amp * env * body;
        }
    }
    return out;
}

// A small Schroeder reverb: enough space to make a blast sound outdoors rather than in a box.
Buf reverb(const Buf& in, double decay, double damping) {
    const std::size_t combDelays[4] = {1557, 1617, 1491, 1422};
    const std::size_t allpassDelays[2] = {225, 556};
    Buf out(in.size(), 0.0);
    for (std::size_t d : combDelays) {
        Buf line(d, 0.0);
        std::size_t pos = 0;
        double low = 0.0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double y = line[pos];
            low = y * (1.0 - damping) + low * damping;
            line[pos] = in[i] + low * decay;
            pos = (pos + 1) % d;
            out[i] += y * 0.25;
        }
    }
    for (std::size_t d : allpassDelays) {
        Buf line(d, 0.0);
        std::size_t pos = 0;
        for (double& s : out) {
            const double delayed = line[pos];
            const double y = -s + delayed;
            line[pos] = s + delayed * 0.5;
            pos = (pos + 1) % d;
            s = y;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// 3. Finishing
// ---------------------------------------------------------------------------------------------------

void removeDc(Buf& b) {
    // A gentle 20 Hz high-pass keeps the sub-bass but takes out the offset that saturation leaves.
    const double a = std::exp(-kTwoPi * 20.0 / kRate);
    double x1 = 0.0, y1 = 0.0;
    for (double& s : b) {
        const double y = a * (y1 + s - x1);
        x1 = s;
        y1 = y;
        s = y;
    }
}

void subtractMean(Buf& b) {
    double sum = 0.0;
    for (double s : b)
        sum += s;
    const double mean = sum / static_cast<double>(b.size());
    for (double& s : b)
        s -= mean;
}

// Short fades so no clip starts or ends on a jump; the fade-in is tiny to keep the transient sharp.
void fadeEdges(Buf& b, double fadeIn, double fadeOut) {
    const std::size_t in = std::min(samplesFor(fadeIn), b.size());
    for (std::size_t i = 0; i < in; ++i)
        b[i] *= static_cast<double>(i) / static_cast<double>(in);
    const std::size_t out = std::min(samplesFor(fadeOut), b.size());
    for (std::size_t i = 0; i < out; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(out);
        b[b.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * x);
    }
}

void normalise(Buf& b, double peakDb) {
    double peak = 0.0;
    for (double s : b)
        peak = std::max(peak, std::abs(s));
    if (peak <= 0.0) return;
    const double g = dbToGain(peakDb) / peak;
    for (double& s : b)
        s *= g;
}

// Folds the extra tail of a buffer rendered `overlap` seconds longer than the loop onto its head with an
// equal-power crossfade: the last sample then runs straight into the first, with no click at the seam.
Buf makeLoop(const Buf& rendered, double loopSeconds) {
    const std::size_t n = samplesFor(loopSeconds);
    const std::size_t x = rendered.size() - n;
    Buf out(rendered.begin(), rendered.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t i = 0; i < x; ++i) {
        const double w = static_cast<double>(i) / static_cast<double>(x);
        out[i] = rendered[i] * std::sin(0.5 * kPi * w) + rendered[n + i] * std::cos(0.5 * kPi * w);
    }
    return out;
}

constexpr double kLoopOverlap = 0.25;

void writeWav(const std::string& path, const Buf& b) {
    std::vector<std::uint8_t> bytes;
    auto u32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(b.size() * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (double s : b) {
        const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

}  // namespace soundgen
