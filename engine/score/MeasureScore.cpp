#include "engine/score/MeasureScore.h"

#include <memory>

namespace nwsinger2 {

void XmlNoteAdder::Write(IScoreWritable& sink) {
    if (note_.duration > 0) sink.AddNote(note_);
}

void MeasureScore::AddNote(const ScoreNote& note) {
    notes_.reserve(notes_.size() + 1);
    notes_.push_back(AppendRecord(std::make_unique<XmlNoteAdder>(note)));
}

void MeasureScore::ClearData() {
    notes_.clear();
    TemporalScore::ClearData();
}

}  // namespace nwsinger2
