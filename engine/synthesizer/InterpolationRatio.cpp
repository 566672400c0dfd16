/*
 * Takes the global weights of the phoneme at a timing position, then replaces those that the
 * override table sets for that position.
 */
#include "engine/synthesizer/InterpolationRatio.h"

#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/NormalizeRatios.h"

namespace nwsinger2 {

bool InterpolationRatio::GetRatios(uint64_t index, double* ratios) {
    const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(index);
    if (!record.IsFilled()) return false;
    if (!globalRatio_->GetRatios(record.phonemeIndex, ratios)) return false;
    const uint64_t count = GetNumRatios();
    bool overridden = false;
    for (uint64_t k = 0; k < count; ++k) {
        const uint64_t at = index * count + k;
        // The table may end inside a row: with 3 weights and 7 entries, position 2 overrides its
        // first weight alone.
        if (at >= overrides_.size()) break;
        const double value = overrides_[at];
        if (value == kNotOverridden || value == kNotOverriddenAlternative) continue;
        ratios[k] = value;
        overridden = true;
    }
    // Replacing some weights changes their sum; untouched global weights are passed on exactly as
    // they came.
    if (overridden) NormalizeRatios(count, ratios);
    return true;
}

bool InterpolationRatio::Differs(const std::vector<double>& table) const {
    if (table.size() != overrides_.size()) return true;
    for (uint64_t i = 0; i < table.size(); ++i) {
        if (!(table[i] == overrides_[i])) return true;
    }
    return false;
}

}  // namespace nwsinger2
