#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/api/INWScore.h"

namespace nwsinger2 {

class SingerScore;

// The engine's own score: what the analyser reads. Built through the public
// score calls or from MusicXML; it can be copied into any other public score
// and saved as MusicXML. Results are the engine's result codes; nothing is
// thrown out of it except by Clear.
class NWScore : public INWScore {
public:
    NWScore();
    ~NWScore() override;
    NWScore(const NWScore&) = delete;
    NWScore& operator=(const NWScore&) = delete;

    // mode 2 and above, a time signature of other than 1 to 99 beats of a
    // whole note to a 64th, a tempo not above 0, a dynamics type above 10, a
    // wedge type above 3, a zero duration and tie, slur or syllabic codes out
    // of range give 5 and add nothing.
    int AddKeyMark(uint64_t mode, int32_t fifths) override;
    int AddBeatMark(uint64_t beats, uint64_t beatType) override;
    int AddTempoMark(double tempo) override;
    int AddDynamicsMark(uint64_t dynamics) override;
    int AddWedgeMark(uint64_t wedge) override;
    // A language code above 7 is stored as 0.
    int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override;
    int AddRest(uint64_t duration) override;

    // Replays the whole score into target; 5 when the target refuses a call
    // (what came before it has reached the target).
    int CopyTo(INWScore& target) const;
    void Clear();
    // Every call the score accepted counts one event, in order; a MusicXML load adds the
    // events of its document.
    size_t GetEventCount() const;
    // Puts the events of replacement in place of count events from first on, and leaves
    // replacement empty: the score then holds what it would hold had it been built with
    // replacement's calls in the place of those events. 5, with both scores untouched,
    // when the span is not inside the score, when a tie is open where the span begins or
    // ends (here, or at the end of replacement), when either score was loaded from a
    // document with numbered slurs, or when replacement is this score.
    int ReplaceEvents(size_t first, size_t count, NWScore& replacement);
    // Appends the document's events; 2, with the score untouched, when the
    // document cannot be read.
    int LoadMusicXml(const void* data, size_t size);
    // 2 when the file cannot be written.
    int SaveMusicXml(const std::string& path);

    // The engine score, for the analyser.
    SingerScore& GetSingerScore() { return *score_; }

private:
    std::unique_ptr<SingerScore> score_;
};

}  // namespace nwsinger2
