/*
 * Keeps a label in memory so that tests can spell out its content by hand. Add appends entries in
 * call order, and the getters read them back by index from the same vector. No index is checked,
 * so it must be below GetSize().
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/ILabel.h"

namespace nwsinger2::testing {

// A label made in tests: entries of contexts, a flag and four times.
class TestLabel : public ILabelWithTime {
public:
    struct Entry {
        FixedLengthStringList contexts;
        int32_t flag = 0;
        double begin = -1.0;
        double end = -1.0;
        // Add leaves this and auxiliary at their defaults: an entry added from 1.0 to 2.5 reports
        // a duration of -1e10, not 1.5, until it is set through At.
        double duration = -1e10;
        double auxiliary = 0.0;
    };

    TestLabel& Add(const std::vector<std::string>& contexts, double begin, double end, int32_t flag = 0) {
        Entry entry;
        for (const std::string& context : contexts) entry.contexts.Add(context.c_str());
        entry.flag = flag;
        entry.begin = begin;
        entry.end = end;
        entries_.push_back(entry);
        return *this;
    }
    // A later Add may move the entries, so use the reference before adding more.
    Entry& At(uint64_t index) { return entries_[index]; }

    uint64_t GetSize() const override { return entries_.size(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return entries_[index].contexts; }
    int32_t GetFlag(uint64_t index) const override { return entries_[index].flag; }
    double GetDuration(uint64_t index) const override { return entries_[index].duration; }
    double GetAuxiliaryTime(uint64_t index) const override { return entries_[index].auxiliary; }
    double GetBeginTime(uint64_t index) const override { return entries_[index].begin; }
    double GetEndTime(uint64_t index) const override { return entries_[index].end; }

private:
    std::vector<Entry> entries_;
};

}  // namespace nwsinger2::testing
