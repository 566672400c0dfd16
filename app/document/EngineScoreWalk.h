#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/document/EngineWritePoint.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/MarkCursors.h"
#include "engine/api/INWScore.h"

namespace cantelo {

class Score;

// One write of a score's notes and marks as engine calls, note by note. The engine takes
// no positions, so the walk keeps the written position and fills the gaps with rests. A
// mark can only take effect between two engine notes, so a note with mark clocks inside
// it goes as tied segments split at those clocks. Gaps are only ever filled forward: a
// mark clock behind the written position (possible only in a tree with overlapping
// notes) is written where the position stands.
//
// A walk can resume at a point an earlier walk of the same marks passed: it then writes
// what that walk wrote from there, for the notes as they are now.
class EngineScoreWalk {
public:
    EngineScoreWalk(const Score& score, nwsinger2::INWScore& target);

    // Whether the score has marks at all; a score without any is written as nothing.
    bool HasMarks() const { return !markClocks.empty(); }
    EngineWritePoint Here() const;
    void ResumeAt(const EngineWritePoint& point);
    // The marks and rests up to note index of notes, then the note; false at the first
    // call the engine refuses.
    bool WriteNote(const std::vector<KeptEngineNotes::Converted>& notes, size_t index);
    // The marks after the last note and the closing rests.
    bool WriteEnd();

private:
    // Forwards every call and counts those the target accepts.
    class CountingScore : public nwsinger2::INWScore {
    public:
        explicit CountingScore(nwsinger2::INWScore& to) : target(to) {}
        int AddKeyMark(uint64_t mode, int32_t fifths) override { return Count(target.AddKeyMark(mode, fifths)); }
        int AddBeatMark(uint64_t beats, uint64_t beatType) override {
            return Count(target.AddBeatMark(beats, beatType));
        }
        int AddTempoMark(double tempo) override { return Count(target.AddTempoMark(tempo)); }
        int AddDynamicsMark(uint64_t dynamics) override { return Count(target.AddDynamicsMark(dynamics)); }
        int AddWedgeMark(uint64_t wedge) override { return Count(target.AddWedgeMark(wedge)); }
        int AddNote(uint64_t duration, const std::string& lyric, uint64_t noteNumber, bool accent, bool staccato,
                    uint64_t tie, uint64_t slur, uint64_t syllabic, bool breath, uint64_t language) override {
            return Count(
                target.AddNote(duration, lyric, noteNumber, accent, staccato, tie, slur, syllabic, breath, language));
        }
        int AddRest(uint64_t duration) override { return Count(target.AddRest(duration)); }

        size_t accepted = 0;

    private:
        int Count(int result) {
            if (result == 0) ++accepted;
            return result;
        }
        nwsinger2::INWScore& target;
    };

    bool WriteMarksUpTo(int64_t limit);

    const Score& score;
    CountingScore target;
    // Every mark clock not yet reached, in descending order.
    std::vector<int> markClocks;
    int64_t written = 0;
    MarkCursors cursors;
};

}  // namespace cantelo
