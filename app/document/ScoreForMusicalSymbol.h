#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "app/document/Score.h"
#include "engine/api/INWScore.h"

namespace cantelo {

// Receives an engine score's replay and keeps only its song-wide marks (tempo,
// time signature, key); notes and rests just move the clock at which the marks
// land. The constructor clears those three tracks, with the undo manager.
class Score::ScoreForMusicalSymbol : public nwsinger2::INWScore {
public:
    ScoreForMusicalSymbol(Score& score, juce::UndoManager* undoManager);

    int AddKeyMark(uint64_t mode, int32_t fifths) override;
    int AddBeatMark(uint64_t beats, uint64_t beatType) override;
    int AddTempoMark(double tempo) override;
    int AddDynamicsMark(uint64_t dynamics) override;
    int AddWedgeMark(uint64_t wedge) override;
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override;
    int AddRest(uint64_t duration) override;

private:
    int clock = 0;
    Score* score;
    juce::UndoManager* undoManager;
};

}  // namespace cantelo
