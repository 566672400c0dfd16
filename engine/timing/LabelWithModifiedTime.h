#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/labels/ILabel.h"

namespace nwsinger2 {

// A label with the contexts of another and end times of its own (-1 where
// none is set). An entry begins where the one before it ends, the first at 0.
class LabelWithModifiedTime final : public ILabelWithTime {
public:
    static constexpr double kNotSet = -1.0;

    // The label is not owned and must outlive this one.
    explicit LabelWithModifiedTime(const ILabel& label) : label_(label), endTimes_(label.GetSize(), kNotSet) {}
    // With the end times given, one per entry of the label.
    LabelWithModifiedTime(const ILabel& label, std::vector<double>&& endTimes)
        : label_(label), endTimes_(std::move(endTimes)) {
        if (endTimes_.size() != label_.GetSize())
            throw std::invalid_argument(
                "LabelWithModifiedTime::LabelWithModifiedTime() End times do not fit the label.");
    }

    uint64_t GetSize() const override { return label_.GetSize(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return label_.GetContexts(index); }
    int32_t GetFlag(uint64_t index) const override { return label_.GetFlag(index); }
    // The span between this entry's begin and end.
    double GetDuration(uint64_t index) const override {
        return index == 0 ? endTimes_[0] : endTimes_[index] - endTimes_[index - 1];
    }
    double GetAuxiliaryTime(uint64_t index) const override { return label_.GetAuxiliaryTime(index); }
    double GetBeginTime(uint64_t index) const override { return index == 0 ? 0.0 : endTimes_[index - 1]; }
    double GetEndTime(uint64_t index) const override { return endTimes_[index]; }

    void SetEndTime(uint64_t index, double time) { endTimes_[index] = time; }
    const std::vector<double>& GetEndTimes() const { return endTimes_; }
    // Leaves this label without end times, to be dropped.
    std::vector<double> TakeEndTimes() { return std::move(endTimes_); }

private:
    const ILabel& label_;
    std::vector<double> endTimes_;
};

}  // namespace nwsinger2
