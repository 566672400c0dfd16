#pragma once

#include <cstdint>

#include "engine/labels/ILabel.h"

namespace nwsinger2::testing {

// Another label's entries behind nothing but the label interface: every call
// is passed on, and a cast finds no label of the other's kind.
class ForwardedLabel final : public ILabelWithTime {
public:
    // The label is not owned and must outlive this one.
    explicit ForwardedLabel(const ILabelWithTime& label) : label_(label) {}
    uint64_t GetSize() const override { return label_.GetSize(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return label_.GetContexts(index); }
    int32_t GetFlag(uint64_t index) const override { return label_.GetFlag(index); }
    double GetDuration(uint64_t index) const override { return label_.GetDuration(index); }
    double GetAuxiliaryTime(uint64_t index) const override { return label_.GetAuxiliaryTime(index); }
    double GetBeginTime(uint64_t index) const override { return label_.GetBeginTime(index); }
    double GetEndTime(uint64_t index) const override { return label_.GetEndTime(index); }

private:
    const ILabelWithTime& label_;
};

}  // namespace nwsinger2::testing
