/*
 * Carries a converter's rewritten lyric to the next stage while the note keeps its own text. The
 * wrapped object may itself be a wrapper from an earlier stage, so calls such as AddSyllable pass
 * down through the layers to the note. It holds a plain reference, so the wrapped object must
 * outlive it.
 */
#pragma once

#include <string>

#include "engine/lyrics/IConvertable.h"

namespace nwsinger2 {

// A label note seen with a rewritten lyric: everything but the lyric is the
// note's own, and syllables go to the note.
class ConvertableWrapper : public IConvertable {
public:
    explicit ConvertableWrapper(IConvertable& note) : note_(note) {}

    bool IsRest() const override { return note_.IsRest(); }
    bool IsConverted() const override { return note_.IsConverted(); }
    bool ApplyPronunciation(const ICharRange* charRange) override { return note_.ApplyPronunciation(charRange); }
    // Empty until SetLyric is called; GraphemeToPinyinConverter takes an empty lyric as the sign
    // to copy the wrapped note's text.
    std::string GetLyric() const override { return lyric_; }
    int32_t GetLanguage() const override { return note_.GetLanguage(); }
    ScoreSyllabic GetSyllabic() const override { return note_.GetSyllabic(); }
    bool HasBreath() const override { return note_.HasBreath(); }
    const PronunciationLists& GetPronunciations() const override { return note_.GetPronunciations(); }
    void AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                     const std::string& text) override {
        note_.AddSyllable(phonemes, language, text);
    }

    void SetLyric(const std::string& lyric) { lyric_ = lyric; }
    IConvertable& GetNote() const { return note_; }

private:
    IConvertable& note_;
    std::string lyric_;
};

}  // namespace nwsinger2
