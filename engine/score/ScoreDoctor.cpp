#include "engine/score/ScoreDoctor.h"

#include <algorithm>
#include <memory>

namespace nwsinger2 {

namespace {

bool IsOpen(const ScoreSlur& open, int32_t number) {
    const auto& started = open.GetStarted();
    return std::find(started.begin(), started.end(), number) != started.end();
}

}  // namespace

void ScoreDoctor::AddNote(const ScoreNote& note) {
    ScoreNote repaired(note);
    ApplySlurNumbers(repaired);
    CloseBrokenTie(repaired);
    if (repaired.tieStop) {
        tieOpen_ = false;
        tiedNote_ = nullptr;
    }
    NoteAdder* record = AppendRecord(std::make_unique<NoteAdder>(repaired));
    if (repaired.tieStart) tieOpen_ = true;
    if (tieOpen_) tiedNote_ = record;
}

void ScoreDoctor::ApplySlurNumbers(ScoreNote& note) {
    if (note.slurNumbers.IsEmpty()) return;
    note.slurStart = false;
    note.slurStop = false;
    const bool wasEmpty = openSlurs_.IsEmpty();
    // A stop for a number that is not open (a slur begun before the score,
    // say) must not open anything: it would leave a slur that never closes.
    for (int32_t number : note.slurNumbers.GetStopped()) {
        if (IsOpen(openSlurs_, number)) openSlurs_.Stop(number);
    }
    for (int32_t number : note.slurNumbers.GetStarted()) openSlurs_.Start(number);
    note.slurNumbers.Clear();
    const bool isEmpty = openSlurs_.IsEmpty();
    if (wasEmpty && !isEmpty) note.slurStart = true;
    if (!wasEmpty && isEmpty) note.slurStop = true;
}

void ScoreDoctor::CloseBrokenTie(const ScoreNote& note) {
    if (!tieOpen_ || tiedNote_ == nullptr) return;
    ScoreNote& tied = tiedNote_->GetValue();
    if (!note.rest && note.pitch == tied.pitch) return;
    if (tied.tieStart) {
        tied.tieStart = false;
    } else {
        tied.tieStop = true;
    }
    tieOpen_ = false;
    tiedNote_ = nullptr;
}

void ScoreDoctor::ClearData() {
    tieOpen_ = false;
    tiedNote_ = nullptr;
    TemporalScore::ClearData();
}

}  // namespace nwsinger2
