#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/analysis/NoteEndings.h"
#include "engine/analysis/PhonemeSequence.h"
#include "engine/analysis/ScoreSyllableLabeler.h"
#include "engine/core/ICharRange.h"
#include "engine/lyrics/IConvertable.h"

namespace nwsinger2 {

class ScoreConverter;
class ScoreNoteLabeler;
class SingerAnalyzedScore;
class StructuredScore;

// What a score's lyrics alone would sing where notes sing pronunciations of
// their own, in brackets. The converters convert a score phrase by phrase,
// each phrase from its own notes only, so only the phrases that hold such a
// note would convert otherwise: they are converted again from the lyrics
// without their brackets, and every other phrase keeps what the analysis gave.
class LyricsAloneAnalysis {
public:
    // Reads the notes of a fixed score before the converters fill them.
    void Collect(const StructuredScore& score, const ICharRange* charRange);
    // Converts the phrases that hold a note with pronunciations of its own,
    // then lists every phoneme of analysed (the score Collect read, now
    // analysed) with those phrases' phonemes in place of its own. False when a
    // suffix cannot be found; out is then empty.
    bool List(ScoreConverter& converter, const SingerAnalyzedScore& analysed, PhonemeSequence& out);

private:
    // A label note seen with its lyric alone: everything the converters read
    // of it is copied from the note, and the syllables they give stay here,
    // changing what it says of itself as they change a label note.
    class LyricAloneNote : public IConvertable {
    public:
        LyricAloneNote(const ScoreNoteLabeler& note, std::string lyricAlone, bool followedBySungNote);

        bool IsRest() const override { return rest_; }
        bool IsConverted() const override { return !syllables_.empty(); }
        bool ApplyPronunciation(const ICharRange*) override { return true; }
        std::string GetLyric() const override { return lyric_; }
        int32_t GetLanguage() const override { return language_; }
        ScoreSyllabic GetSyllabic() const override { return syllabic_; }
        bool HasBreath() const override { return breath_; }
        const PronunciationLists& GetPronunciations() const override { return none_; }
        void AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                         const std::string& text) override;

        // As a label note does them.
        bool HasStaccato() const { return staccato_; }
        std::string GetLastPhoneme() const;
        void AddPhoneme(const std::string& kind, const std::string& phoneme);
        void RemoveLastPhoneme();

        bool IsFollowedBySungNote() const { return followedBySungNote_; }
        bool SingsOwnPhonemes() const { return ownPhonemes_; }
        void SetOwnPhonemes() { ownPhonemes_ = true; }
        bool IsConvertedAgain() const { return convertedAgain_; }
        void SetConvertedAgain() { convertedAgain_ = true; }
        const SyllableList& GetSyllables() const { return syllables_; }

    private:
        static const PronunciationLists none_;
        std::string lyric_;
        int32_t language_;
        ScoreSyllabic syllabic_;
        bool rest_;
        bool breath_;
        bool staccato_;
        bool followedBySungNote_;
        bool ownPhonemes_ = false;
        bool convertedAgain_ = false;
        SyllableList syllables_;
    };

    static void Append(const SyllableList& syllables, PhonemeSequence& out);

    std::string encoding_;
    NoteEndings endings_;
    bool anyOwnPhonemes_ = false;
    std::vector<LyricAloneNote> notes_;
};

}  // namespace nwsinger2
