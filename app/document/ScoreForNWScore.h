#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

#include "app/common/TickTime.h"
#include "app/document/Score.h"
#include "engine/api/INWScore.h"

namespace cantelo {

// The app counts score time in the engine's ticks and hands them over unscaled.
static_assert(TickTime::kTicksPerQuarterNote == nwsinger2::kTicksPerQuarterNote);

// Receives an engine score's replay into a Score: every mark and note lands in
// the score's tracks at the running clock. Tied pieces join back into one note.
// The constructor clears the tracks it will fill, with the undo manager. A mark
// the tracks cannot hold does not stop the replay: a tempo is brought into range,
// any other mark left out, and notices name each one.
class Score::ScoreForNWScore : public nwsinger2::INWScore {
public:
    // defaultLanguage: given to notes that arrive without a language. With skipTempo
    // (skipBeatAndKey) the tempo (time-signature and key) marks are accepted and dropped.
    ScoreForNWScore(Score& score, juce::UndoManager* undoManager, int defaultLanguage, bool skipTempo,
                    bool skipBeatAndKey);

    int AddKeyMark(uint64_t mode, int32_t fifths) override;
    int AddBeatMark(uint64_t beats, uint64_t beatType) override;
    int AddTempoMark(double tempo) override;
    int AddDynamicsMark(uint64_t dynamics) override;
    int AddWedgeMark(uint64_t wedge) override;
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override;
    int AddRest(uint64_t duration) override;

    // Whether a note of these values arriving at clock is refused (the engine's replay
    // then stops), before any tie is looked at.
    static bool RefusesNote(int clock, uint64_t duration, uint64_t noteNumber, uint64_t tie, uint64_t slur,
                            uint64_t syllabic);

    // One line for each mark that was changed or left out, in the order met.
    juce::StringArray notices;

private:
    int LeaveOut(const juce::String& mark);

    int AddTiedPiece(uint64_t duration, const std::string& lyric, bool accent, bool staccato, uint64_t tie,
                     uint64_t slur, bool breath, int language);

    int clock = 0;
    Score* score;
    // The tempo map is refreshed once, when the replay ends.
    std::optional<TempoTrack::Batch> tempoBatch;
    juce::UndoManager* undoManager;
    int defaultLanguage;
    bool skipTempo;
    bool skipBeatAndKey;
    bool tieOpen = false;
};

}  // namespace cantelo
