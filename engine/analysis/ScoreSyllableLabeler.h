#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/IScoreLabels.h"
#include "engine/analysis/ScorePhonemeLabeler.h"

namespace nwsinger2 {

// One syllable of a label note: its phonemes in order, its language and the
// converter's text for it (a tone number, a flag byte). The phonemes are held
// by value, side by side: the whole-song passes walk them all. A list of
// syllables hands its memory resource on to their phonemes, so that a whole
// analysed song can take its storage from one arena.
class ScoreSyllableLabeler {
public:
    using allocator_type = std::pmr::polymorphic_allocator<ScorePhonemeLabeler>;

    ScoreSyllableLabeler(int32_t language, std::string text, const allocator_type& allocator = {})
        : phonemes_(allocator), language_(language), text_(std::move(text)) {}
    ScoreSyllableLabeler(const ScoreSyllableLabeler&) = default;
    ScoreSyllableLabeler(ScoreSyllableLabeler&&) = default;
    ScoreSyllableLabeler(const ScoreSyllableLabeler& other, const allocator_type& allocator)
        : phonemes_(other.phonemes_, allocator),
          language_(other.language_),
          indexInNote_(other.indexInNote_),
          countInNote_(other.countInNote_),
          text_(other.text_) {}
    ScoreSyllableLabeler(ScoreSyllableLabeler&& other, const allocator_type& allocator)
        : phonemes_(std::move(other.phonemes_), allocator),
          language_(other.language_),
          indexInNote_(other.indexInNote_),
          countInNote_(other.countInNote_),
          text_(std::move(other.text_)) {}
    ScoreSyllableLabeler& operator=(const ScoreSyllableLabeler&) = default;
    ScoreSyllableLabeler& operator=(ScoreSyllableLabeler&&) = default;
    virtual ~ScoreSyllableLabeler() = default;

    // An index past the count throws std::runtime_error.
    virtual void SetLabel(IScoreSyllableLabel& label) const;

    void AddPhoneme(const ScorePhonemeInfo& phoneme) { phonemes_.emplace_back(phoneme); }
    void ReservePhonemes(size_t count) { phonemes_.reserve(count); }
    // The last phoneme's symbol; empty when there is none.
    std::string GetLastPhoneme() const;
    // Only while two or more are left: a syllable never loses its last phoneme.
    void RemoveLastPhoneme();
    // Positions in the syllable, and the distance of each consonant from the
    // vowel before it and to the vowel after it (0: no vowel on that side).
    void IndexPhonemes();

    void SetText(const std::string& text) { text_ = text; }
    void SetIndex(uint64_t index) { indexInNote_ = index; }
    void SetCount(uint64_t count) { countInNote_ = count; }

    const std::pmr::vector<ScorePhonemeLabeler>& GetPhonemes() const { return phonemes_; }
    int32_t GetLanguage() const { return language_; }
    const std::string& GetText() const { return text_; }
    uint64_t GetIndex() const { return indexInNote_; }
    uint64_t GetCount() const { return countInNote_; }

private:
    std::pmr::vector<ScorePhonemeLabeler> phonemes_;
    int32_t language_ = 0;
    uint64_t indexInNote_ = 0;
    uint64_t countInNote_ = 0;
    std::string text_;
};

// A note's syllables, in order.
using SyllableList = std::pmr::vector<ScoreSyllableLabeler>;

// A note's syllables taken as one run of phonemes: the last phoneme's symbol
// (empty when there is none), a phoneme added after the last with the flags of
// the last syllable's first phoneme (only where that syllable has phonemes), and
// the last phoneme taken off as the syllable allows.
std::string LastPhonemeOf(const SyllableList& syllables);
void AddPhonemeAfterLast(SyllableList& syllables, const std::string& kind,
                         const std::string& phoneme);
void RemoveLastPhonemeOf(SyllableList& syllables);

}  // namespace nwsinger2
