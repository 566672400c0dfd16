#pragma once

#include <cstdint>
#include <string>

#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

// The features of a model input that depend on where a frame lies in its
// phoneme.
class IPositionCompiler {
public:
    virtual ~IPositionCompiler() = default;
    // False when the feature cannot be computed for the frame.
    virtual bool Compute(const ITimingInfoGetter::TimingInfo& timing, double& out) const = 0;
};

// One of the built-in position measures, selected by its row in kRowNames.
// Most are clipped to [clipMin, clipMax] and scaled so that min and below
// give 0.0 and max and above 1.0; the cosine shape and the state index give
// their value as it is, from the parameter of their name.
class ReservedQuestion : public IPositionCompiler {
public:
    // Names in row order; a feature takes the first row whose name begins
    // its own. The rows ending in "(" take a parameter: the rest of the name
    // without its closing parenthesis.
    static const char* const kRowNames[];
    static constexpr uint8_t kRowCount = 17;
    static constexpr uint8_t kCosineShapeRow = 9;
    static constexpr uint8_t kStateIndexRow = 10;

    ReservedQuestion(uint8_t type, double min, double max, double clipMin, double clipMax, std::string parameter);
    // False for a record without frames, a cosine shape with a character
    // other than 0 or 1, or a state number outside the phoneme's states (a
    // state number that is not a number raises the standard conversion
    // errors).
    bool Compute(const ITimingInfoGetter::TimingInfo& timing, double& out) const override;

private:
    double Clip(double value) const;
    double Scale(double value) const;
    bool ComputeCosineShape(const ITimingInfoGetter::TimingInfo& timing, double& out) const;
    bool ComputeStateIndex(const ITimingInfoGetter::TimingInfo& timing, double& out) const;

    uint8_t type_;
    double min_;
    double max_;
    double clipMin_;
    double clipMax_;
    std::string parameter_;
};

}  // namespace nwsinger2
