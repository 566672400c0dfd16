#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/labels/KeptEntryRange.h"
#include "engine/synthesizer/ILabelReadKeeper.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

class LabelAnalyzer;

// Fills the frames of the (phoneme, state) pairs that the voice marks as not
// worth generating (pauses, for example) with a fixed value, without asking
// its input for them, so that the models above it run only where something
// is heard. Entries are label patterns, each with an optional state list in
// brackets: "pattern[2]", "pattern[1-3]", "pattern[2-]", "pattern[-3]".
class GenerationSkipper : public SingleInputNode<double>, public ILabelReadKeeper {
public:
    using PhonemeType = uint8_t;
    static constexpr PhonemeType kGenerated = 0;
    static constexpr PhonemeType kSkipped = 1;

    GenerationSkipper(IRandomAccessParameter<double>* input, ITimingInfoGetter* timing,
                      const LabelAnalyzer& analyzer, uint64_t states, double fillValue);

    // Comma-separated entries; the list of entries is replaced. False at the
    // first entry that cannot be read (the entries before it stay). A state
    // number that is no number throws std::invalid_argument, one too large
    // std::out_of_range; an entry without a pattern throws the pool's error.
    bool SetSkippingPatterns(const std::string& text);
    bool AddSkippingPattern(const std::string& entry);

    bool Open() override;
    void Close() override;
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;
    // A new set of patterns keeps nothing of the label before.
    void KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) override;

    // kGenerated or kSkipped for a state of a phoneme of the open label.
    PhonemeType GetSkip(uint64_t phoneme, uint64_t state) const { return skips_[phoneme * states_ + state]; }
    uint64_t GetStateCount() const { return states_; }

private:
    struct Entry {
        uint32_t pattern;
        std::vector<uint64_t> states;  // empty: every state
    };

    bool ReadStateList(const std::string& list, std::vector<uint64_t>& states) const;
    bool IsSkipped(const ITimingInfoGetter::TimingInfo& record) const;
    void SeekInput(uint64_t frame);
    void KeepOpenSkips();
    void ForgetKept();

    ITimingInfoGetter* timing_;
    LabelPatternPool pool_;
    std::vector<Entry> entries_;
    uint64_t states_;
    double fillValue_;
    // Phoneme after phoneme, states_ entries each.
    std::vector<PhonemeType> skips_;
    uint64_t skipPhonemes_ = 0;
    uint64_t position_ = 0;
    // The skips of the label open before, and what the next open may keep.
    std::vector<PhonemeType> lastSkips_;
    uint64_t lastSkipPhonemes_ = 0;
    KeptEntryRange kept_;
    bool opened_ = false;
};

}  // namespace nwsinger2
