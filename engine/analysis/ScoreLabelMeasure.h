#pragma once

#include <cstdint>

#include "engine/analysis/ScoreLabelPosition.h"
#include "engine/score/ScoreBeat.h"

namespace nwsinger2 {

// One measure as the labels see it. The span holds the label notes that
// start in the measure with their full lengths, even past the bar line; the
// end position is where the last of them stopped, cut at the bar line.
class ScoreLabelMeasure {
public:
    ScoreLabelMeasure() = default;
    ScoreLabelMeasure(const ScoreBeat& beat, uint64_t index) : beat_(beat), index_(index) {}
    virtual ~ScoreLabelMeasure() = default;

    const ScoreBeat& GetBeat() const { return beat_; }
    uint64_t GetIndex() const { return index_; }
    // beats × 3840 / beat type.
    uint64_t GetMeasureLength() const { return beat_.GetMeasureLength(); }

    const ScoreLabelPosition& GetSpan() const { return span_; }
    // Adds to the span and copies the span's note count into the end position.
    void AddSpan(const ScoreLabelPosition& position);
    const ScoreLabelPosition& GetEndPosition() const { return endPosition_; }
    // Keeps the span's note count.
    void SetEndPosition(const ScoreLabelPosition& position);

private:
    ScoreBeat beat_;
    ScoreLabelPosition span_;
    ScoreLabelPosition endPosition_;
    uint64_t index_ = 0;
};

// Notes that belong together: a phrase, or the span of a crescendo or
// diminuendo. The position sums the members attached so far.
class ScoreNoteGroup {
public:
    ScoreNoteGroup() = default;
    virtual ~ScoreNoteGroup() = default;

    const ScoreLabelPosition& GetPosition() const { return position_; }
    void AddPosition(const ScoreLabelPosition& position) { position_.Add(position); }
    // Syllables of the members, counted as converters add them.
    uint64_t GetCount() const { return count_; }
    void IncrementCount() { ++count_; }
    void RemoveCount(uint64_t count) { count_ -= count; }

private:
    ScoreLabelPosition position_;
    uint64_t count_ = 0;
};

}  // namespace nwsinger2
