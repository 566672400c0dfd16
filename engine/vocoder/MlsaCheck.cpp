/*
 * Hands on the input node's blocks and rewrites in place only those frames that the check finds
 * unstable, so the count returned is the input's own.
 */
#include "engine/vocoder/MlsaCheck.h"

#include <algorithm>

namespace nwsinger2 {

namespace {
constexpr double kThreshold = 6.0;
constexpr uint64_t kFftLength = 256;
}  // namespace

MlsaCheck::MlsaCheck(IRandomAccessParameter<double>* source, uint64_t order, double alpha)
    : SingleInputNode<double>(source),
      check_(order, alpha, kThreshold, kFftLength, MlsaDigitalFilterStabilityCheck::kScaling),
      frame_(order + 1) {}

// A block of another dimension cannot be checked and passes unchanged.
uint64_t MlsaCheck::Read(uint64_t count, IParameters<double>& out) {
    const uint64_t read = input_->Read(count, out);
    if (out.GetDimension() != frame_.size()) return read;
    for (uint64_t i = 0; i < read; ++i) {
        double* frame = out.GetVector(i);
        std::copy_n(frame, frame_.size(), frame_.begin());
        bool stable = false;
        // The check works on the copy, so a stable frame, or one whose check fails, keeps its
        // values to the bit.
        if (check_.Run(&frame_, &stable, nullptr) && !stable) std::copy(frame_.begin(), frame_.end(), frame);
    }
    return read;
}

}  // namespace nwsinger2
