/*
 * Repairs notes on their way into the record buffer. A note first has its slur numbers folded into
 * the two slur flags, then may close a tie left open by an earlier note, and only then is stored.
 * The open slurs and the open tie carry over from call to call, so notes must arrive in score
 * order. The tie state is also kept with each stored note, which lets ReplaceEvents tell whether a
 * tie crosses the edges of a span.
 */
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
    // The stop is handled before this note's own start, so a note with both flags ends the old tie
    // and opens a new one.
    if (repaired.tieStop) {
        tieOpen_ = false;
        tiedNote_ = nullptr;
    }
    DoctoredNote* record = AppendRecord(std::make_unique<DoctoredNote>(repaired));
    if (repaired.tieStart) tieOpen_ = true;
    // A note of the same pitch with neither flag leaves the tie open and becomes its new carrier.
    if (tieOpen_) tiedNote_ = record;
    record->tieOpenAfter = tieOpen_;
}

void ScoreDoctor::ApplySlurNumbers(ScoreNote& note) {
    if (note.slurNumbers.IsEmpty()) return;
    readSlurNumbers_ = true;
    note.slurStart = false;
    note.slurStop = false;
    // Only a change between no open slur and some open slur sets a flag. If slur 1 is open and a
    // note stops 1 and starts 2, the outer slur runs on and the note gets neither flag.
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
    // A carrier that started the tie loses that start; one that merely continued it becomes its
    // stop.
    if (tied.tieStart) {
        tied.tieStart = false;
    } else {
        tied.tieStop = true;
    }
    tieOpen_ = false;
    tiedNote_ = nullptr;
}

bool ScoreDoctor::TieOpenBefore(size_t index) {
    // Marks leave the tie as it was: the nearest note before tells.
    while (index > 0) {
        if (auto* note = dynamic_cast<DoctoredNote*>(&GetRecord(--index))) return note->tieOpenAfter;
    }
    return false;
}

bool ScoreDoctor::ReplaceEvents(size_t first, size_t count, ScoreDoctor& from) {
    const size_t size = GetRecordCount();
    // Compared by subtraction, since first + count could wrap around for huge values.
    if (&from == this || first > size || count > size - first) return false;
    if (readSlurNumbers_ || from.readSlurNumbers_ || from.tieOpen_) return false;
    // With no tie open at the end of the span, a tie open at the end of this score began after it,
    // so tiedNote_ is not among the replaced notes.
    if (TieOpenBefore(first) || TieOpenBefore(first + count)) return false;
    ReplaceRecords(first, count, from);
    from.tiedNote_ = nullptr;
    return true;
}

void ScoreDoctor::ClearData() {
    tieOpen_ = false;
    tiedNote_ = nullptr;
    readSlurNumbers_ = false;
    TemporalScore::ClearData();
}

}  // namespace nwsinger2
