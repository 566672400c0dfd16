/*
 * Keeps a measure's notes in the replay list and, as plain pointers, in a list of their own.
 */
#include "engine/score/MeasureScore.h"

#include <memory>

#include "engine/core/ReserveForOneMore.h"

namespace nwsinger2 {

void XmlNoteAdder::Write(IScoreWritable& sink) {
    if (note_.duration > 0) sink.AddNote(note_);
}

void MeasureScore::AddNote(const ScoreNote& note) {
    // Making room first keeps push_back from failing once the record has been appended.
    ReserveForOneMore(notes_);
    notes_.push_back(AppendRecord(std::make_unique<XmlNoteAdder>(note)));
}

void MeasureScore::ClearData() {
    // The pointers go before the base class clears the records they point to.
    notes_.clear();
    TemporalScore::ClearData();
}

}  // namespace nwsinger2
