/*
 * Zeroes the output, then reads the generators in turn into one work block and adds their weighted
 * frames on top. A short read lowers the count for the generators that follow, and the earlier
 * ones are moved back, so that all end at the same frame. Weights belong to generators by index.
 */
#include "engine/synthesizer/ParameterAdder.h"

#include <algorithm>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"

namespace nwsinger2 {

void ParameterAdder::SetWeight(uint64_t index, double weight) {
    // Indexes skipped over get 1.0, the same weight Read uses past the end of the list.
    if (index >= weights_.size()) weights_.resize(index + 1, 1.0);
    weights_[index] = weight;
}

void ParameterAdder::Clear() {
    generators_.clear();
    weights_.clear();
    work_.GetMatrix().Resize(0, 0);
}

uint64_t ParameterAdder::Read(uint64_t count, IParameters<double>& out) {
    if (generators_.empty()) throw SynthesizerException("Failed to read. No generators are set.");
    if (count == 0) return 0;
    const uint64_t dimension = out.GetDimension();
    for (uint64_t i = 0; i < count; ++i) std::fill_n(out.GetVector(i), dimension, 0.0);
    work_.GetMatrix().Resize(count, dimension);

    for (size_t k = 0; k < generators_.size(); ++k) {
        const uint64_t read = generators_[k]->Read(count, work_);
        if (read < count) {
            // The generators before this one went count frames ahead.
            for (size_t j = 0; j < k; ++j) {
                // Asked for 10 frames with the third generator giving 7, the first two step back
                // 3.
                const uint64_t back = generators_[j]->GetPosition() - (count - read);
                generators_[j]->Seek(static_cast<int32_t>(back), FROM_BEGIN);
            }
            count = read;
        }
        const double weight = k < weights_.size() ? weights_[k] : 1.0;
        // The read above is still needed at weight 0: it keeps this generator in step and may
        // shorten the count.
        if (weight == 0.0) continue;
        for (uint64_t i = 0; i < count; ++i) {
            const double* in = work_.GetVector(i);
            double* frame = out.GetVector(i);
            for (uint64_t c = 0; c < dimension; ++c) frame[c] += weight * in[c];
        }
    }
    return count;
}

}  // namespace nwsinger2
