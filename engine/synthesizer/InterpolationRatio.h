#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"

namespace nwsinger2 {

class ITimingInfoGetter;

// The mix of a global ratio at the phoneme of each timing position, with the
// user's per-position weights laid over it.
class InterpolationRatio : public IInterpolationRatio {
public:
    // Override entries holding either value leave the global weight in place.
    static constexpr double kNotOverridden = -1e10;
    static constexpr double kNotOverriddenAlternative = -2e10;

    // Neither is owned.
    InterpolationRatio(IInterpolationRatio* globalRatio, ITimingInfoGetter* timing)
        : globalRatio_(globalRatio), timing_(timing) {}

    // False for a position the timing does not cover.
    bool GetRatios(uint64_t index, double* ratios) override;
    uint64_t GetNumRatios() override { return globalRatio_->GetNumRatios(); }

    // Row i of the table holds GetNumRatios() weights for position i; the
    // table may stop anywhere.
    void SetOverrideTable(const std::vector<double>& table) { overrides_ = table; }
    void ClearOverrideTable() { overrides_.clear(); }
    const std::vector<double>& GetOverrideTable() const { return overrides_; }
    // True when the table differs in length or in any entry (NaN never equals).
    bool Differs(const std::vector<double>& table) const;

private:
    IInterpolationRatio* globalRatio_;
    ITimingInfoGetter* timing_;
    std::vector<double> overrides_;
};

}  // namespace nwsinger2
