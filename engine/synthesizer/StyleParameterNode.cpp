/*
 * Applies per-style tables to a run of columns while frames are read. Read lets the input fill the
 * caller's frames, then has MixStyles work out the mix for each frame's position; the mix is
 * handed over in the member mix_, which Read multiplies into the frame or adds to it. The two
 * subclasses differ only in the Kind they pass: neutral value, operation and error texts.
 */
#include "engine/synthesizer/StyleParameterNode.h"

#include <algorithm>

#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/ParameterMarkers.h"

namespace nwsinger2 {

uint64_t StyleParameterNode::Read(uint64_t count, IParameters<double>& out) {
    // Taken before the read, so that start + i is the position of frame i.
    const uint64_t start = input_->GetPosition();
    const uint64_t delivered = input_->Read(count, out);
    if (tables_.empty()) return delivered;
    for (uint64_t i = 0; i < delivered; ++i) {
        if (!MixStyles(start + i)) continue;
        // The mix is as long as the longest table in use, and all of it must fit behind
        // firstColumn_.
        if (out.GetDimension() < firstColumn_ + mix_.size()) throw SynthesizerException(kind_.rangeError);
        double* values = out.GetVector(i) + firstColumn_;
        for (size_t k = 0; k < mix_.size(); ++k) {
            // NoValue is a marker, not a quantity; scaling or shifting it would make an undefined
            // column look defined.
            if (values[k] == NoValue) continue;
            values[k] = kind_.multiplies ? values[k] * mix_[k] : values[k] + mix_[k];
        }
    }
    return delivered;
}

// Leaves the mix in mix_; false when it would change nothing.
bool StyleParameterNode::MixStyles(uint64_t position) {
    if (!ratios_->GetRatioList(position, ratioList_)) throw SynthesizerException(kind_.ratioError);
    mix_.clear();
    // A table without a ratio, or a ratio without a table, is left out.
    const size_t styles = std::min(tables_.size(), ratioList_.size());
    for (size_t style = 0; style < styles; ++style) {
        const std::vector<double>& table = tables_[style];
        if (mix_.size() < table.size()) mix_.resize(table.size(), 0.0);
        // Ratios 0.25 and 0.75 with entries 2.0 and 1.0 give 0.5 + 0.75 = 1.25.
        for (size_t k = 0; k < table.size(); ++k) mix_[k] += ratioList_[style] * table[k];
    }
    return std::any_of(mix_.begin(), mix_.end(), [this](double value) { return value != kind_.neutral; });
}

StyleParameterMultiplier::StyleParameterMultiplier(IRandomAccessParameter<double>* input, IInterpolationRatio* ratios)
    : StyleParameterNode(input, ratios,
                         {1.0, true, "Cannot get interpolation ratio.",
                          "StyleParameterMultiplier::Read() Given index is out of range."}) {}

StyleParameterShifter::StyleParameterShifter(IRandomAccessParameter<double>* input, IInterpolationRatio* ratios)
    : StyleParameterNode(input, ratios,
                         {0.0, false, "StyleParameterShifter::Read() Failed to get interpolation ratio.",
                          "StyleParameterShifter::Read() Given index is out of range."}) {}

}  // namespace nwsinger2
