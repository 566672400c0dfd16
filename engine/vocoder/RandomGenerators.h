#pragma once

#include <cstdint>
#include <memory>

namespace nwsinger2 {

// Noise for the excitations. Deterministic: a fresh or reset source always
// yields the same sequence, so a repeated synthesis gives the same waveform.
class IRandomGenerator {
public:
    virtual ~IRandomGenerator() = default;
    virtual double Next() = 0;
    virtual void Reset() = 0;
    // A source that goes on from here as this one does.
    virtual std::unique_ptr<IRandomGenerator> Clone() const = 0;
};

// Unit-variance Gaussian samples: the polar Box-Muller method over the
// classic linear congruential generator (seed * 1103515245 + 12345). Values
// are made a batch at a time and handed out one by one; the batch is what
// the one-at-a-time method gives, except that its logarithm may differ from
// the C library's in the last place or two.
class GaussianRandomGenerator : public IRandomGenerator {
public:
    double Next() final {
        while (next_ == count_) Refill();
        return batch_[next_++];
    }
    void Reset() override;
    std::unique_ptr<IRandomGenerator> Clone() const override {
        return std::make_unique<GaussianRandomGenerator>(*this);
    }
    // The next count values into target[0], target[stride], ..., as count
    // calls of Next would give them.
    void Fill(double* target, uint64_t count, uint64_t stride);

    // Pairs tried per batch; about four in five are kept.
    static constexpr uint32_t kAttempts = 128;
    // The kept pairs and the spare slots of the widest registers.
    static constexpr uint32_t kBatchRoom = 2 * kAttempts + 16;

private:
    void Refill();

    uint32_t seed_ = 1;
    uint32_t next_ = 0;
    uint32_t count_ = 0;
    alignas(16) double batch_[kBatchRoom];
};

// A +1/-1 maximum-length sequence from a 32-bit shift register whose new top
// bit is bit 29 xor bit 1.
class SequenceRandomGenerator : public IRandomGenerator {
public:
    double Next() override;
    void Reset() override { register_ = kStart; }
    std::unique_ptr<IRandomGenerator> Clone() const override {
        return std::make_unique<SequenceRandomGenerator>(*this);
    }

private:
    static constexpr uint32_t kStart = 0x55555555;
    uint32_t register_ = kStart;
};

}  // namespace nwsinger2
