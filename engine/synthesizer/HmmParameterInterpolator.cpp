/*
 * Blends the frames of several generators into one block, label by label. Read finds which labels
 * the block spans from the timing, has FillWeights lay out one row of voice weights per label,
 * then adds each contributing voice's frames, scaled, onto a zeroed output. The first generator
 * stands for all of them: its position and its label are used for the block, so the generators
 * must enter Read at the same position, and Read leaves them so by seeking each at the end.
 */
#include "engine/synthesizer/HmmParameterInterpolator.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

HmmParameterInterpolator::HmmParameterInterpolator(IInterpolationRatio* ratios, ITimingInfoGetter* timing,
                                                   bool equalWeights)
    : MultiInputNode("HmmParameterInterpolator", "Parameter interpolator"),
      ratios_(ratios),
      timing_(timing),
      equalWeights_(equalWeights) {}

// Read and GetLabel throw from here on until a generator is added again; the ratio and timing
// sources stay set.
void HmmParameterInterpolator::Clear() {
    generators_.clear();
    work_.GetMatrix().Resize(0, 0);
    weights_.clear();
    used_.clear();
}

const ILabel* HmmParameterInterpolator::GetLabel() {
    if (generators_.empty()) throw std::runtime_error("Cannot get label. No generators are set.");
    return generators_.front()->GetLabel();
}

void HmmParameterInterpolator::FillWeights(uint64_t firstLabel, uint64_t endLabel) {
    const size_t voices = generators_.size();
    const uint64_t labels = endLabel > firstLabel ? endLabel - firstLabel : 0;
    weights_.assign(labels * voices, 0.0);
    used_.assign(voices, 0);
    // Four voices get 0.25 each, and the ratio source is not asked at all.
    if (equalWeights_) {
        std::fill(weights_.begin(), weights_.end(), 1.0 / static_cast<double>(voices));
        std::fill(used_.begin(), used_.end(), 1);
        return;
    }
    for (uint64_t l = 0; l < labels; ++l) {
        double* row = weights_.data() + l * voices;
        // The row has one place per generator, so the ratio source must not write more values than
        // there are generators.
        if (!ratios_->GetRatios(firstLabel + l, row)) throw SynthesizerException("Failed to get interpolation ratio.");
        for (size_t i = 0; i < voices; ++i) {
            // One label with a non-zero ratio is enough to have the voice read for the whole
            // block.
            if (row[i] != 0.0) used_[i] = 1;
        }
    }
}

uint64_t HmmParameterInterpolator::Read(uint64_t count, IParameters<double>& out) {
    if (generators_.empty()) throw SynthesizerException("Failed to read. No generators are set.");
    if (count == 0) return 0;
    const size_t voices = generators_.size();
    const uint64_t dimension = out.GetDimension();
    const ILabel* label = GetLabel();
    if (label == nullptr) throw std::runtime_error("Failed to read. Label is not set.");

    const uint64_t position = generators_.front()->GetPosition();
    const ITimingInfoGetter::TimingInfo& first = timing_->GetTimingInfo(position);
    if (!first.IsFilled()) return 0;
    const uint64_t firstLabel = first.phonemeIndex;
    const ITimingInfoGetter::TimingInfo& last = timing_->GetTimingInfo(position + count - 1);
    // When the block runs past the timed frames, the labels up to the last one are taken in. For
    // labels 3 to 5 the end is 6, which makes three rows of weights.
    const uint64_t endLabel = last.IsFilled() ? static_cast<uint64_t>(last.phonemeIndex) + 1 : label->GetSize();
    FillWeights(firstLabel, endLabel);
    const uint64_t labels = endLabel > firstLabel ? endLabel - firstLabel : 0;

    for (uint64_t j = 0; j < count; ++j) std::fill(out.GetVector(j), out.GetVector(j) + dimension, 0.0);
    work_.GetMatrix().Resize(count, dimension);

    for (size_t i = 0; i < voices; ++i) {
        if (!used_[i]) continue;
        // A short read shrinks the block for the voices after it as well. If 100 frames are asked
        // for and the second voice gives 80, the result is 80, and the frames beyond hold only a
        // partial sum that the returned count leaves out.
        count = std::min(count, generators_[i]->Read(count, work_));
        for (uint64_t j = 0; j < count; ++j) {
            const ITimingInfoGetter::TimingInfo& info = timing_->GetTimingInfo(position + j);
            // A frame whose label lies outside the block's labels has no weight
            // to take; reading one would leave the weight list.
            if (!info.IsFilled() || info.phonemeIndex < firstLabel || info.phonemeIndex - firstLabel >= labels) {
                throw std::logic_error("HmmParameterInterpolator::Read() Failed to get valid timing info.");
            }
            const double weight = weights_[(info.phonemeIndex - firstLabel) * voices + i];
            const double* source = work_.GetVector(j);
            double* target = out.GetVector(j);
            for (uint64_t c = 0; c < dimension; ++c) target[c] += weight * source[c];
        }
    }
    // Brings back a voice that read further than the final count and moves on one that was
    // skipped, so the next block starts level.
    for (IRandomAccessParameter<double>* generator : generators_) {
        generator->Seek(static_cast<int32_t>(position + count), FROM_BEGIN);
    }
    return count;
}

}  // namespace nwsinger2
