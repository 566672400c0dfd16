/*
 * Stands in for the score in converter tests: label notes supply lyrics to a converter and record
 * the syllables it writes back. LabelNotes owns the notes and passes them on as a range of plain
 * references. A converter calls AddSyllable on a note, which from then on counts as converted, and
 * the text methods turn the recorded syllables into strings that a test can compare in one line.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/lyrics/IConvertable.h"
#include "engine/lyrics/ILyricConverter.h"
#include "engine/lyrics/LyricConverterGroup.h"
#include "engine/lyrics/PronunciationBrackets.h"
#include "engine/lyrics/UnknownLyricConverter.h"

namespace nwsinger2::testing {

// Holds copies of the arguments of one AddSyllable call, so they can be inspected after the
// converter has returned.
struct RecordedSyllable {
    std::vector<ScorePhonemeInfo> phonemes;
    int32_t language = 0;
    std::string text;
};

// A label note as the structured score would hand it to converters.
class LabelNote : public IConvertable {
public:
    explicit LabelNote(std::string lyric, int32_t language = 0, ScoreSyllabic syllabic = ScoreSyllabic::kSingle)
        : lyric_(std::move(lyric)), language_(language), syllabic_(syllabic) {}

    // A rest has an empty lyric and the rest flag. The flag matters, because a note that merely
    // has an empty lyric isn't a rest and can hold the vowel of the word before.
    static std::unique_ptr<LabelNote> Rest() {
        auto rest = std::make_unique<LabelNote>("");
        rest->rest_ = true;
        return rest;
    }

    bool IsRest() const override { return rest_; }
    // Derived from the recorded syllables rather than stored, so it can't disagree with them.
    bool IsConverted() const override { return !syllables_.empty(); }
    bool ApplyPronunciation(const ICharRange* charRange) override {
        // Once pronunciations are there, a further call succeeds without parsing again, even if it
        // brings another character range.
        if (!pronunciations_.empty()) return true;
        return ParsePronunciationBrackets(lyric_, pronunciations_, charRange);
    }
    std::string GetLyric() const override { return lyric_; }
    int32_t GetLanguage() const override { return language_; }
    ScoreSyllabic GetSyllabic() const override { return syllabic_; }
    bool HasBreath() const override { return breath_; }
    const PronunciationLists& GetPronunciations() const override { return pronunciations_; }
    void AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                     const std::string& text) override {
        // Appends, so a note that is converted twice shows both results instead of hiding the
        // first.
        syllables_.push_back({phonemes, language, text});
    }

    const std::vector<RecordedSyllable>& Syllables() const { return syllables_; }
    void SetBreath() { breath_ = true; }

    // Syllables written "k a|o" (phonemes by blanks, syllables by bars).
    std::string PhonemeText() const {
        std::string text;
        for (const RecordedSyllable& syllable : syllables_) {
            // The bar depends on the text so far: a leading syllable without phonemes leaves no
            // trace.
            if (!text.empty()) text += "|";
            for (size_t i = 0; i < syllable.phonemes.size(); ++i) {
                text += (i == 0 ? "" : " ") + syllable.phonemes[i].phoneme;
            }
        }
        return text;
    }
    // The phoneme kinds in the same layout.
    std::string KindText() const {
        std::string text;
        for (const RecordedSyllable& syllable : syllables_) {
            if (!text.empty()) text += "|";
            // Kinds follow each other without blanks, so a consonant and a vowel give "cv"; a
            // phoneme without a kind shows as "-".
            for (const ScorePhonemeInfo& phoneme : syllable.phonemes) text += phoneme.kind.empty() ? "-" : phoneme.kind;
        }
        return text;
    }

private:
    std::string lyric_;
    int32_t language_;
    ScoreSyllabic syllabic_;
    bool rest_ = false;
    bool breath_ = false;
    PronunciationLists pronunciations_;
    std::vector<RecordedSyllable> syllables_;
};

// Owns label notes and gives the converters their references.
class LabelNotes {
public:
    // Takes ownership and stores the pointer at the same index. The notes live on the heap, so the
    // returned reference stays valid while further notes are added.
    LabelNote& Add(std::unique_ptr<LabelNote> note) {
        notes_.push_back(std::move(note));
        references_.push_back(notes_.back().get());
        return *notes_.back();
    }
    // Makes a note that is a whole word by itself; other syllabic values need the overload above.
    LabelNote& Add(const std::string& lyric, int32_t language = 0) {
        return Add(std::make_unique<LabelNote>(lyric, language));
    }
    LabelNote& AddRest() { return Add(LabelNote::Rest()); }

    // The index has to be below size().
    LabelNote& operator[](size_t index) { return *notes_[index]; }
    size_t size() const { return notes_.size(); }
    ConvertableIterator begin() const { return references_.begin(); }
    ConvertableIterator end() const { return references_.end(); }
    // Returns the converter's own result, which may be true although some notes got no syllable.
    bool ConvertWith(ILyricConverter& converter, const std::string& encoding = "UTF-8") {
        return converter.Convert(encoding, begin(), end());
    }
    // Each note's PhonemeText, notes separated by " / ".
    std::string PhonemeText() const {
        std::string text;
        // Separators are written for unconverted notes too, so an empty first note before "m iy"
        // gives " / m iy" and positions stay readable.
        for (size_t i = 0; i < notes_.size(); ++i) text += (i == 0 ? "" : " / ") + notes_[i]->PhonemeText();
        return text;
    }

private:
    std::vector<std::unique_ptr<LabelNote>> notes_;
    ConvertableList references_;
};

// Converts the notes with converter followed by the fallback converter, as
// the score does; true when every note then holds a syllable.
inline bool ConvertWithFallback(ILyricConverter& converter, LabelNotes& notes) {
    // Declared before the group, which is given its address, so that it is destroyed after the
    // group.
    UnknownLyricConverter fallback;
    LyricConverterGroup group;
    group.AddConf(&converter);
    group.AddConf(&fallback);
    group.Convert("utf-8", notes.begin(), notes.end());
    // Success is judged by the notes and not by the group's return value. An empty list counts as
    // success.
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i].IsConverted()) return false;
    }
    return true;
}

}  // namespace nwsinger2::testing
