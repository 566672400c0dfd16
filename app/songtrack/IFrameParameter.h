#pragma once

#include <vector>

namespace cantelo {

// What the curve panels read and change of a song track's six adjustment curves,
// addressed by curve kind and by index on the 10-tick grid.
class IFrameParameter {
public:
    virtual ~IFrameParameter() = default;
    // The curve over grid indices first .. first + count - 1, from the engine's
    // generated curve or from the user's store.
    virtual void GetFrameParameters(int kind, std::vector<double>& out, bool fromEngine, int first, int count,
                                    bool option) = 0;
    // One grid index; -1e10 when there is no value.
    virtual double GetFrameParameterAt(int kind, bool fromEngine, int index) = 0;
    // One undo step each.
    virtual bool ChangeFrameParameters(int kind, const std::vector<double>& values, int first) = 0;
    virtual bool ChangeVibrato(int kindA, const std::vector<double>& valuesA, int firstA, int kindB,
                               const std::vector<double>& valuesB, int firstB) = 0;
    // Grid steps of the analysed song.
    virtual int GetFrameCount() = 0;
};

}  // namespace cantelo
