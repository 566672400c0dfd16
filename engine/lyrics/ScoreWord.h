#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lyrics/IConvertable.h"
#include "engine/lyrics/ILanguageInfo.h"
#include "engine/lyrics/ScoreSyllable.h"
#include "engine/text/IStructuredTextAnalyzer.h"

namespace nwsinger2 {

// One word of a lyric phrase: the notes its syllables are sung on, with the
// text they spell together.
class ScoreWord {
public:
    class ScoreNote {
    public:
        explicit ScoreNote(IConvertable* note) : labelNote(note) {}
        virtual ~ScoreNote() = default;

        // Reads the note's lyric as the analyser normalises it, without flag
        // symbols, and its bracketed pronunciations as syllables.
        bool Convert(const ILanguageInfo& info, const IStructuredTextAnalyzer& analyzer);

        IConvertable* labelNote;
        std::string text;
        std::vector<ScoreSyllable> syllables;
        uint32_t flags = 0;
    };

    ScoreWord() = default;
    virtual ~ScoreWord() = default;

    void AddNote(IConvertable* labelNote) { notes_.emplace_back(labelNote); }
    bool Convert(const ILanguageInfo& info, const IStructuredTextAnalyzer& analyzer);
    void Append(const ScoreWord& other);
    // Shares the word's analysed syllables out over its notes; a note that
    // gets none sings on the vowel of the syllable before it. False when the
    // first note would get none.
    bool ApplySyllables(const ILanguageInfo& info, const std::vector<ScoreSyllable>& syllables);
    // How many of count syllables each note gets, by the weight of its text.
    void DistributeSyllables(const ILanguageInfo& info, uint64_t count, std::vector<uint64_t>& counts) const;
    void AddSyllablesToNotes(const ILanguageInfo& info) const;
    void Clear();

    const std::string& GetText() const { return text_; }
    bool HasBreath() const { return breath_; }
    const std::vector<ScoreNote>& GetNotes() const { return notes_; }

private:
    std::string text_;
    std::vector<ScoreNote> notes_;
    bool breath_ = false;
};

}  // namespace nwsinger2
