#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IInterpolationRatio.h"

namespace nwsinger2 {

// One mix of voices for the whole song.
class GlobalInterpolationRatio : public IInterpolationRatio {
public:
    // Stores a normalised copy; an empty list is refused and changes nothing.
    bool SetRatios(const std::vector<double>& ratios);

    // The same weights for every position.
    bool GetRatios(uint64_t index, double* ratios) override;
    uint64_t GetNumRatios() override { return ratios_.size(); }
    const std::vector<double>& GetRatioValues() const { return ratios_; }

private:
    std::vector<double> ratios_;
};

}  // namespace nwsinger2
