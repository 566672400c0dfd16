#include "engine/vocoder/RandomGenerators.h"

#include <cmath>

namespace nwsinger2 {

namespace {
constexpr uint32_t kMultiplier = 1103515245u;
constexpr uint32_t kIncrement = 12345u;
constexpr uint32_t kUniformMask = 0x7fff;
constexpr double kUniformScale = 32767.0;
}  // namespace

double GaussianRandomGenerator::Uniform() {
    seed_ = seed_ * kMultiplier + kIncrement;
    return static_cast<double>((seed_ >> 16) & kUniformMask) / kUniformScale;
}

double GaussianRandomGenerator::Next() {
    if (haveSecond_) {
        haveSecond_ = false;
        return r2_ * s_;
    }
    haveSecond_ = true;
    do {
        r1_ = 2.0 * Uniform() - 1.0;
        r2_ = 2.0 * Uniform() - 1.0;
        s_ = r1_ * r1_ + r2_ * r2_;
    } while (s_ > 1.0 || s_ == 0.0);
    s_ = std::sqrt(-2.0 * std::log(s_) / s_);
    return r1_ * s_;
}

void GaussianRandomGenerator::Reset() {
    haveSecond_ = false;
    seed_ = 1;
    r1_ = r2_ = s_ = 0.0;
}

double SequenceRandomGenerator::Next() {
    const uint32_t old = register_;
    const double out = (old & 0x2u) != 0 ? 1.0 : -1.0;
    const uint32_t feedback = ((old >> 29) ^ (old >> 1)) & 1u;
    register_ = (old >> 1) | (feedback << 31);
    return out;
}

}  // namespace nwsinger2
