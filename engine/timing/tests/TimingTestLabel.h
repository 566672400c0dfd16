#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/ILabel.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTime.h"

namespace nwsinger2::testing {

// A label whose only context is the phoneme name, with the user's length and
// the note times of each entry.
class TimingTestLabel : public ILabelWithTime {
public:
    struct Entry {
        std::string name;
        double length = LabelTime::kNoDuration;
        double begin = -1.0;
        double end = -1.0;
    };

    explicit TimingTestLabel(std::vector<Entry> entries) : entries_(std::move(entries)) {
        for (const Entry& entry : entries_) {
            contexts_.emplace_back();
            contexts_.back().Set(0, entry.name.c_str());
        }
    }

    uint64_t GetSize() const override { return entries_.size(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return contexts_[index]; }
    int32_t GetFlag(uint64_t) const override { return 0; }
    double GetDuration(uint64_t index) const override { return entries_[index].length; }
    double GetAuxiliaryTime(uint64_t) const override { return 0.0; }
    double GetBeginTime(uint64_t index) const override { return entries_[index].begin; }
    double GetEndTime(uint64_t index) const override { return entries_[index].end; }

private:
    std::vector<Entry> entries_;
    std::vector<FixedLengthStringList> contexts_;
};

// Reads the name out of a TimingTestLabel's contexts.
inline LabelContextExtractor PhonemeNameOfTestLabel() {
    LabelContextExtractor extractor;
    extractor.Set(0, "x");
    return extractor;
}

// Unnamed phonemes, none with a length or a note time.
inline TimingTestLabel PlainLabel(uint64_t phonemes) {
    return TimingTestLabel(std::vector<TimingTestLabel::Entry>(phonemes, TimingTestLabel::Entry{"a"}));
}

}  // namespace nwsinger2::testing
