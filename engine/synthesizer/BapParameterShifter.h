#pragma once

#include <cstdint>

#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Adds a shift stream (one value per frame) to a range of band
// aperiodicities and keeps them within limits.
class BapParameterShifter : public SingleInputNode<double> {
public:
    BapParameterShifter(IRandomAccessParameter<double>* source, IRandomAccessParameter<double>* shift);

    // The bands [begin, end); false when the range is empty.
    bool SetIndexRange(uint64_t begin, uint64_t end);
    void SetLowerLimit(double value) { lowerLimit_ = value; }
    void SetUpperLimit(double value) { upperLimit_ = value; }

    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    IRandomAccessParameter<double>* shift_;
    uint64_t beginIndex_ = 0;
    uint64_t endIndex_ = 0;
    double lowerLimit_;
    double upperLimit_;
    GeneratedParameters<double> shifts_;
};

}  // namespace nwsinger2
