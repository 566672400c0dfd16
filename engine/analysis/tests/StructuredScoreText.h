#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/analysis/ScoreNoteLabeler.h"
#include "engine/score/ScoreNote.h"

namespace nwsinger2::testing {

// A sung note in octave 4.
inline ScoreNote SungNote(int32_t step, uint64_t ticks, const std::string& lyric = "a") {
    ScoreNote note;
    note.rest = false;
    note.pitch = ScorePitch(step, 4);
    note.duration = ticks;
    note.lyric = lyric;
    return note;
}

inline ScoreNote RestNote(uint64_t ticks) {
    ScoreNote note;
    note.duration = ticks;
    return note;
}

// Each label note's phonemes: phonemes by blanks, syllables by "|", notes
// by " / "; with kinds, each phoneme is followed by ":" and its kind.
inline std::string LabelNotePhonemes(const std::vector<ScoreNoteLabeler*>& notes, bool withKinds = false) {
    std::string text;
    for (const ScoreNoteLabeler* note : notes) {
        if (!text.empty()) text += " / ";
        std::string syllables;
        for (const auto& syllable : note->GetSyllables()) {
            if (!syllables.empty()) syllables += "|";
            std::string phonemes;
            for (const auto& phoneme : syllable.GetPhonemes()) {
                if (!phonemes.empty()) phonemes += " ";
                phonemes += phoneme.GetPhoneme() + (withKinds ? ":" + phoneme.GetKind() : "");
            }
            syllables += phonemes;
        }
        text += syllables;
    }
    return text;
}

}  // namespace nwsinger2::testing
