#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// Per-position weights with which the voices of a multi-voice model are mixed.
class IInterpolationRatio {
public:
    virtual ~IInterpolationRatio() = default;

    virtual bool GetRatioList(uint64_t index, std::vector<double>& ratios) {
        ratios.resize(GetNumRatios());
        return GetRatios(index, ratios.data());
    }
    // Writes GetNumRatios() weights; false when the position has none.
    virtual bool GetRatios(uint64_t index, double* ratios) = 0;
    virtual uint64_t GetNumRatios() = 0;
};

}  // namespace nwsinger2
