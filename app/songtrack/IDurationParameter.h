#pragma once

#include <string>
#include <vector>

namespace cantelo {

// What the timing panel reads and changes of a song track: five timing values per
// phoneme label, in seconds.
class IDurationParameter {
public:
    virtual ~IDurationParameter() = default;
    virtual void GetDurationParameters(std::vector<double>& out, bool defaults) = 0;
    virtual void GetDurationLabels(std::vector<std::string>& out) const = 0;
    // One undo step.
    virtual bool ChangeDurationParameters(const std::vector<double>& values, int first) = 0;
};

}  // namespace cantelo
