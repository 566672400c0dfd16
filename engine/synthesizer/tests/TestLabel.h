/*
 * Answers label queries from a list of begin and end times that the test passes in. Asking for
 * contexts throws, so code that needs more than times fails visibly instead of working on made-up
 * data.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/labels/ILabel.h"

namespace nwsinger2::testing {

// A label with times only: enough for nodes that count entries or look at
// note ends.
class TestLabel : public ILabelWithTime {
public:
    struct Entry {
        double begin;
        double end;
    };

    explicit TestLabel(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    uint64_t GetSize() const override { return entries_.size(); }
    const FixedLengthStringList& GetContexts(uint64_t) const override {
        throw std::logic_error("TestLabel has no contexts");
    }
    int32_t GetFlag(uint64_t) const override { return 0; }
    double GetDuration(uint64_t) const override { return -1e10; }
    double GetAuxiliaryTime(uint64_t) const override { return 0.0; }
    // The index is not checked here or in GetEndTime; it must be below GetSize().
    double GetBeginTime(uint64_t index) const override { return entries_[index].begin; }
    double GetEndTime(uint64_t index) const override { return entries_[index].end; }

private:
    std::vector<Entry> entries_;
};

}  // namespace nwsinger2::testing
