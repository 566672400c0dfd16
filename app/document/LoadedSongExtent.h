#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/document/TempoTrack.h"
#include "engine/api/INWScore.h"

namespace cantelo {

// Replays an engine score the way Score::ScoreForNWScore fills an empty score, but keeps
// only what decides whether a load may go ahead: whether a note lands, where the last
// one ends and, unless the tempo is kept, the tempo map of the score's marks. It refuses
// the notes the adapter refuses, so the engine's replay stops where it would; what it
// does not build (note trees, marks other than tempo, notices) makes it cheap.
class LoadedSongExtent : public nwsinger2::INWScore {
public:
    // skipTempo: the tempo marks are accepted and dropped, as the adapter's option.
    explicit LoadedSongExtent(bool skipTempo);

    int AddKeyMark(uint64_t mode, int32_t fifths) override;
    int AddBeatMark(uint64_t beats, uint64_t beatType) override;
    int AddTempoMark(double tempo) override;
    int AddDynamicsMark(uint64_t dynamics) override;
    int AddWedgeMark(uint64_t wedge) override;
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override;
    int AddRest(uint64_t duration) override;

    // Ends the replay: the tempo map is brought up to date.
    void Finish() { tempoBatch.reset(); }

    bool HasNotes() const { return hasNotes; }
    // Where the last note ends, clamped to the int range as a note track reads it.
    int GetEndClock() const;
    // The replayed tempo marks (the default tempo alone with skipTempo).
    const TempoTrack& GetTempoTrack() const { return tempoTrack; }

private:
    bool skipTempo;
    int clock = 0;
    bool tieOpen = false;
    bool hasNotes = false;
    int lastStart = 0;
    int lastLength = 0;
    TempoTrack tempoTrack;
    std::optional<TempoTrack::Batch> tempoBatch;
};

}  // namespace cantelo
