#pragma once

#include <cstddef>
#include <vector>

#include "engine/score/IScoreWritable.h"
#include "engine/score/ScoreNote.h"
#include "engine/score/TemporalScore.h"

namespace nwsinger2 {

// A buffered note that is replayed only when it still has a length, so that
// fitting a measure can drop notes by setting their duration to 0.
class XmlNoteAdder : public TemporalScore::ITempData {
public:
    explicit XmlNoteAdder(const ScoreNote& note) : note_(note) {}
    void Write(IScoreWritable& sink) override;
    ScoreNote& GetNote() { return note_; }

private:
    ScoreNote note_;
};

// One measure's events in arrival order, with its notes kept apart so that
// their lengths can be fitted to the measure before the replay.
class MeasureScore : public TemporalScore {
public:
    void AddNote(const ScoreNote& note) override;
    void ClearData() override;

    std::vector<XmlNoteAdder*>& GetNotes() { return notes_; }

private:
    std::vector<XmlNoteAdder*> notes_;
};

}  // namespace nwsinger2
