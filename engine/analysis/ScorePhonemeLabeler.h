#pragma once

#include <cstdint>
#include <string>

#include "engine/analysis/IScoreLabels.h"
#include "engine/lyrics/ScorePhonemeInfo.h"

namespace nwsinger2 {

// One phoneme of a label note, with its place in its syllable and its
// distances to the vowels either side.
class ScorePhonemeLabeler {
public:
    // How SetLabel treats bit 28 of the flag word: as the converter gave it,
    // cleared, or set.
    static constexpr int32_t kOverwriteKeep = 0;
    static constexpr int32_t kOverwriteClear = 1;
    static constexpr int32_t kOverwriteSet = 2;

    explicit ScorePhonemeLabeler(const ScorePhonemeInfo& info) : info_(info) {}
    ScorePhonemeLabeler(const ScorePhonemeLabeler&) = default;
    ScorePhonemeLabeler(ScorePhonemeLabeler&&) = default;
    ScorePhonemeLabeler& operator=(const ScorePhonemeLabeler&) = default;
    ScorePhonemeLabeler& operator=(ScorePhonemeLabeler&&) = default;
    virtual ~ScorePhonemeLabeler() = default;

    // An unknown overwrite mode throws std::invalid_argument, an index past
    // the count std::runtime_error.
    virtual void SetLabel(IScorePhonemeLabel& label, int32_t overwriteMode) const;

    void SetIndex(uint64_t index) { indexInSyllable_ = index; }
    void SetCount(uint64_t count) { countInSyllable_ = count; }
    void SetDistanceFromVowel(uint64_t distance) { distanceFromVowel_ = distance; }
    void SetDistanceToVowel(uint64_t distance) { distanceToVowel_ = distance; }

    const std::string& GetKind() const { return info_.kind; }
    const std::string& GetPhoneme() const { return info_.phoneme; }
    uint32_t GetFlags() const { return info_.flags; }
    uint64_t GetIndex() const { return indexInSyllable_; }
    uint64_t GetCount() const { return countInSyllable_; }
    uint64_t GetDistanceFromVowel() const { return distanceFromVowel_; }
    uint64_t GetDistanceToVowel() const { return distanceToVowel_; }

private:
    ScorePhonemeInfo info_;
    uint64_t indexInSyllable_ = 0;
    uint64_t countInSyllable_ = 0;
    uint64_t distanceFromVowel_ = 0;
    uint64_t distanceToVowel_ = 0;
};

}  // namespace nwsinger2
