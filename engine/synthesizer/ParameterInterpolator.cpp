/*
 * Builds each output frame as the weighted sum of one frame from every generator, with the weights
 * looked up by absolute frame. Open checks that ratios and generators match in number. Reading a
 * single frame at a time means that when a generator ends, only the current frame has to be
 * undone.
 */
#include "engine/synthesizer/ParameterInterpolator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

void ParameterInterpolator::Clear() {
    generators_.clear();
}

bool ParameterInterpolator::Open() {
    if (ratio_->GetNumRatios() != generators_.size()) {
        throw SynthesizerException("Failed to open. Interpolation ratio size is different from generator list size.");
    }
    return MultiInputNode::Open();
}

uint64_t ParameterInterpolator::Read(uint64_t count, IParameters<double>& out) {
    if (generators_.empty()) throw SynthesizerException("Failed to read. No generators are set.");
    if (count == 0) return 0;
    const uint64_t start = generators_.front()->GetPosition();
    const uint64_t dimension = out.GetDimension();
    scratch_.assign(dimension, 0.0);
    VectorParameterWrapper<double> one(scratch_.data(), dimension);
    // The larger of the two counts leaves room for every ratio and gives the loop below an entry
    // for each generator.
    ratios_.assign(std::max<uint64_t>(ratio_->GetNumRatios(), generators_.size()), 0.0);

    for (uint64_t c = 0; c < count; ++c) {
        // No generator has read frame c yet, so none has to be moved back.
        if (!ratio_->GetRatios(start + c, ratios_.data())) return c;
        double* frame = out.GetVector(c);
        std::fill_n(frame, dimension, 0.0);
        for (size_t i = 0; i < generators_.size(); ++i) {
            if (generators_[i]->Read(1, one) == 0) {
                // Generators before i have already read frame c and return to it. The partial sum
                // left in out is not counted in the result.
                for (size_t j = 0; j < i; ++j) generators_[j]->Seek(static_cast<int32_t>(start + c), FROM_BEGIN);
                return c;
            }
            for (uint64_t v = 0; v < dimension; ++v) frame[v] += ratios_[i] * scratch_[v];
        }
    }
    return count;
}

}  // namespace nwsinger2
