#pragma once

#include <cstdint>

namespace nwsinger2 {

// Noise for the excitations. Deterministic: a fresh or reset source always
// yields the same sequence, so a repeated synthesis gives the same waveform.
class IRandomGenerator {
public:
    virtual ~IRandomGenerator() = default;
    virtual double Next() = 0;
    virtual void Reset() = 0;
};

// Unit-variance Gaussian samples: the polar Box-Muller method over the
// classic linear congruential generator (seed * 1103515245 + 12345).
class GaussianRandomGenerator : public IRandomGenerator {
public:
    double Next() override;
    void Reset() override;

private:
    double Uniform();

    bool haveSecond_ = false;
    uint32_t seed_ = 1;
    double r1_ = 0.0;
    double r2_ = 0.0;
    double s_ = 0.0;
};

// A +1/-1 maximum-length sequence from a 32-bit shift register whose new top
// bit is bit 29 xor bit 1.
class SequenceRandomGenerator : public IRandomGenerator {
public:
    double Next() override;
    void Reset() override { register_ = kStart; }

private:
    static constexpr uint32_t kStart = 0x55555555;
    uint32_t register_ = kStart;
};

}  // namespace nwsinger2
