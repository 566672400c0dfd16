/*
 * Supplies small in-memory sources for graph-node tests: a timing, a label and a table of ratios,
 * each answering from vectors given at construction, and a helper that collects what one read
 * returned. They differ in how they meet an index past their end. The timing returns a default
 * record for a frame, the ratio table returns false, and the getters that go through at() throw
 * std::out_of_range.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/IInterpolationRatio.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2::testing {

using Frames = std::vector<std::vector<double>>;

// The frames one read of count frames from a node gives, dimension values each.
inline Frames ReadFrames(IRandomAccessParameter<double>& node, uint64_t count, uint64_t dimension) {
    GeneratedParameters<double> block(count, dimension);
    const uint64_t read = node.Read(count, block);
    Frames frames;
    // Only the frames the node reported are copied, so a short read shows as fewer rows than
    // count.
    for (uint64_t i = 0; i < read; ++i) frames.emplace_back(block.GetVector(i), block.GetVector(i) + dimension);
    return frames;
}

// A timing of phonemes, each given as the lengths of its states; every
// phoneme has as many states as the first one.
class StateTiming : public ITimingInfoGetter {
public:
    explicit StateTiming(std::vector<std::vector<uint32_t>> phonemes) : phonemes_(std::move(phonemes)) {}

    // Phonemes of one state each.
    static StateTiming OfPhonemes(const std::vector<uint32_t>& lengths) {
        std::vector<std::vector<uint32_t>> phonemes;
        for (uint32_t length : lengths) phonemes.push_back({length});
        return StateTiming(phonemes);
    }

    // Walks the phonemes, then the states of the one that holds the frame, adding up lengths. With
    // phonemes {{2, 3}, {4}}, frame 4 lies in phoneme 0 of length 5 and in state 1, which starts
    // at frame 2, so frameInPhoneme is 4 and frameInState is 2.
    TimingInfo GetTimingInfo(uint64_t frame) override {
        ++lookups;
        // Starting from a fresh record keeps values of an earlier lookup out of the answer for a
        // frame past the end.
        record_ = TimingInfo();
        uint64_t phonemeStart = 0;
        for (size_t p = 0; p < phonemes_.size(); ++p) {
            uint32_t phonemeLength = 0;
            for (uint32_t state : phonemes_[p]) phonemeLength += state;
            // The end is exclusive, so a phoneme of length 0 holds no frame and is passed over;
            // the same goes for the states below.
            if (frame < phonemeStart + phonemeLength) {
                uint64_t stateStart = phonemeStart;
                for (size_t s = 0; s < phonemes_[p].size(); ++s) {
                    if (frame < stateStart + phonemes_[p][s]) {
                        record_.phonemeIndex = static_cast<uint16_t>(p);
                        record_.stateIndex = static_cast<uint8_t>(s);
                        record_.frameInPhoneme = static_cast<uint32_t>(frame - phonemeStart);
                        record_.frameInState = static_cast<uint32_t>(frame - stateStart);
                        record_.phonemeLength = phonemeLength;
                        record_.stateLength = phonemes_[p][s];
                        record_.stateCount = static_cast<uint8_t>(phonemes_[p].size());
                        return record_;
                    }
                    stateStart += phonemes_[p][s];
                }
            }
            phonemeStart += phonemeLength;
        }
        // Reached when the frame lies past the last phoneme; the record still has its default
        // values.
        return record_;
    }
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override { return phonemes_.at(phoneme).at(state); }

    int lookups = 0;

private:
    std::vector<std::vector<uint32_t>> phonemes_;
    TimingInfo record_;
};

// A label of entries with contexts and a flag (the language id) each.
class ContextLabel : public ILabel {
public:
    struct Entry {
        std::vector<std::string> contexts;
        int32_t flag;
    };

    explicit ContextLabel(const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            FixedLengthStringList contexts;
            for (const std::string& context : entry.contexts) contexts.Add(context.c_str());
            contexts_.push_back(contexts);
            // Both lists grow by one per entry, so one index serves GetContexts and GetFlag alike.
            flags_.push_back(entry.flag);
        }
    }
    // Entries of one context each, flags 0.
    static ContextLabel OfNames(const std::vector<std::string>& names) {
        std::vector<Entry> entries;
        for (const std::string& name : names) entries.push_back({{name}, 0});
        return ContextLabel(entries);
    }
    // Entries of the given flags, one context "x" each.
    static ContextLabel OfFlags(const std::vector<int32_t>& flags) {
        std::vector<Entry> entries;
        for (int32_t flag : flags) entries.push_back({{"x"}, flag});
        return ContextLabel(entries);
    }

    uint64_t GetSize() const override { return contexts_.size(); }
    const FixedLengthStringList& GetContexts(uint64_t index) const override { return contexts_.at(index); }
    int32_t GetFlag(uint64_t index) const override { return flags_.at(index); }
    // Durations and auxiliary times are the same for any index and are not range checked, unlike
    // the getters above.
    double GetDuration(uint64_t) const override { return -1e10; }
    double GetAuxiliaryTime(uint64_t) const override { return 0.0; }

private:
    std::vector<FixedLengthStringList> contexts_;
    std::vector<int32_t> flags_;
};

// Ratios from a table: row f for frame f; frames past the table have none.
class RatioTable : public IInterpolationRatio {
public:
    // Each row must hold at least count values, because GetRatios copies that many without looking
    // at the row's own size.
    RatioTable(uint64_t count, std::vector<std::vector<double>> rows) : count_(count), rows_(std::move(rows)) {}

    bool GetRatios(uint64_t index, double* ratios) override {
        // A refused frame leaves the caller's ratios untouched.
        if (index >= rows_.size()) return false;
        for (uint64_t i = 0; i < count_; ++i) ratios[i] = rows_[index][i];
        return true;
    }
    uint64_t GetNumRatios() override { return count_; }

private:
    uint64_t count_;
    std::vector<std::vector<double>> rows_;
};

}  // namespace nwsinger2::testing
