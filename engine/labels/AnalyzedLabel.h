#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/ILabel.h"
#include "engine/labels/LabelTime.h"

namespace nwsinger2 {

// The full-context label list an analysed score becomes: per phoneme its
// contexts, its syllable's language code as the tag, and its times. An
// entry's contexts never change once added, so that copies of a label, and
// the labels made after an edit, share those of the entries they keep.
class AnalyzedLabel : public ILabelWithTime {
public:
    AnalyzedLabel() = default;
    AnalyzedLabel(const AnalyzedLabel&) = default;
    AnalyzedLabel& operator=(const AnalyzedLabel&) = default;
    AnalyzedLabel(AnalyzedLabel&&) noexcept = default;
    AnalyzedLabel& operator=(AnalyzedLabel&&) noexcept = default;

    uint64_t GetSize() const override { return entries_.size(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return *entries_[index].contexts; }
    const std::shared_ptr<const FixedLengthStringList>& GetSharedContexts(uint64_t index) const {
        return entries_[index].contexts;
    }
    int32_t GetFlag(uint64_t index) const override { return entries_[index].tag; }
    double GetDuration(uint64_t index) const override { return entries_[index].time.duration; }
    double GetAuxiliaryTime(uint64_t index) const override { return entries_[index].time.auxiliary; }
    double GetBeginTime(uint64_t index) const override { return entries_[index].time.begin; }
    double GetEndTime(uint64_t index) const override { return entries_[index].time.end; }

    // The entry's contexts are kept packed (FixedLengthStringList::Pack).
    void Add(const FixedLengthStringList& contexts, int32_t tag, const LabelTime& time);
    void Add(FixedLengthStringList&& contexts, int32_t tag, const LabelTime& time);
    // Shares contexts another label's entry holds; null throws
    // std::invalid_argument.
    void Add(std::shared_ptr<const FixedLengthStringList> contexts, int32_t tag, const LabelTime& time);
    void SetTime(uint64_t index, const LabelTime& time) { entries_[index].time = time; }
    // Keeps the capacity.
    void Clear() { entries_.clear(); }
    // Room for count more entries. The capacity at least doubles when it
    // grows, so that a reserve before each of many small appends stays linear.
    void Reserve(uint64_t count);
    uint64_t GetCapacity() const { return entries_.capacity(); }

private:
    struct Entry {
        std::shared_ptr<const FixedLengthStringList> contexts;
        int32_t tag;
        LabelTime time;
    };

    std::vector<Entry> entries_;
};

}  // namespace nwsinger2
