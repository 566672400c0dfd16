#include "engine/analysis/ScoreEventRecord.h"

#include <cstring>
#include <vector>

#include "engine/analysis/StructuredScore.h"
#include "engine/score/ScoreBeat.h"
#include "engine/score/ScoreDynamics.h"
#include "engine/score/ScoreKey.h"
#include "engine/score/ScoreNote.h"

namespace nwsinger2 {

namespace {

enum Kind : uint8_t {
    kEncoding,
    kTempo,
    kBeat,
    kDynamics,
    kKey,
    kStartCrescendo,
    kStartDiminuendo,
    kStopCrescendo,
    kStopDiminuendo,
    kNoteCall,
};

// Tempos are compared bit for bit: the layout's seconds are made from them.
uint64_t Bits(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t KeyBits(const ScoreKey& key) {
    return static_cast<uint64_t>(static_cast<uint32_t>(key.GetFifths()));
}

bool SameLayout(const ScoreEventRecord::Note& kept, const ScoreNote& note) {
    return kept.rest == note.rest && kept.breath == note.breath && kept.accent == note.accent &&
           kept.staccato == note.staccato && kept.tieStart == note.tieStart && kept.tieStop == note.tieStop &&
           kept.slurStart == note.slurStart && kept.slurStop == note.slurStop && kept.duration == note.duration;
}

bool SameConversion(const ScoreEventRecord::Note& kept, const ScoreNote& note) {
    return kept.syllabic == note.syllabic && kept.language == note.language && kept.lyric == note.lyric;
}

}  // namespace

void ScoreEventRecord::Clear() {
    events_.clear();
    notes_.clear();
    scoreMark_ = 0;
}

void ScoreEventRecord::AddMark(uint8_t kind, uint64_t a, uint64_t b, double tempo, const std::string& text) {
    Event& event = events_.emplace_back();
    event.kind = kind;
    event.a = a;
    event.b = b;
    event.tempo = tempo;
    event.text = text;
}

ScoreEventRecord::Recorder::Recorder(ScoreEventRecord& record, StructuredScore& target)
    : record_(record), target_(target) {}

void ScoreEventRecord::Recorder::SetEncoding(const std::string& encoding) {
    target_.SetEncoding(encoding);
    record_.AddMark(kEncoding, 0, 0, 0.0, encoding);
}

void ScoreEventRecord::Recorder::AddTempoMark(double tempo) {
    target_.AddTempoMark(tempo);
    record_.AddMark(kTempo, Bits(tempo));
}

void ScoreEventRecord::Recorder::AddBeatMark(const ScoreBeat& beat) {
    target_.AddBeatMark(beat);
    record_.AddMark(kBeat, beat.GetBeats(), beat.GetBeatType());
}

void ScoreEventRecord::Recorder::AddDynamicsMark(const ScoreDynamics& dynamics) {
    target_.AddDynamicsMark(dynamics);
    record_.AddMark(kDynamics, dynamics.GetIndex());
}

void ScoreEventRecord::Recorder::AddKeyMark(const ScoreKey& key) {
    target_.AddKeyMark(key);
    record_.AddMark(kKey, key.GetMode().GetIndex(), KeyBits(key));
}

void ScoreEventRecord::Recorder::StartCrescendo() {
    target_.StartCrescendo();
    record_.AddMark(kStartCrescendo);
}

void ScoreEventRecord::Recorder::StartDiminuendo() {
    target_.StartDiminuendo();
    record_.AddMark(kStartDiminuendo);
}

void ScoreEventRecord::Recorder::StopCrescendo() {
    target_.StopCrescendo();
    record_.AddMark(kStopCrescendo);
}

void ScoreEventRecord::Recorder::StopDiminuendo() {
    target_.StopDiminuendo();
    record_.AddMark(kStopDiminuendo);
}

// A sung note is added to the last label note (a label note only ever
// splits off rests), whose last part it becomes.
void ScoreEventRecord::Recorder::AddNote(const ScoreNote& note) {
    target_.AddNote(note);
    record_.AddMark(kNoteCall, record_.notes_.size());
    Note& kept = record_.notes_.emplace_back();
    kept.rest = note.rest;
    kept.breath = note.breath;
    kept.accent = note.accent;
    kept.staccato = note.staccato;
    kept.tieStart = note.tieStart;
    kept.tieStop = note.tieStop;
    kept.slurStart = note.slurStart;
    kept.slurStop = note.slurStop;
    kept.duration = note.duration;
    kept.pitch = note.pitch;
    kept.syllabic = note.syllabic;
    kept.language = note.language;
    kept.lyric = note.lyric;
    kept.labelNote = target_.GetNotes().size() - 1;
    kept.part = target_.GetNotes().back()->GetNoteData().size() - 1;
}

// The note before the span tells whether a tie reaches into it: a recorded note holds the
// tie flags the score gave it, and the calls before the span are the recorded ones.
void ScoreEventRecord::Comparer::CompareSpan(size_t first, size_t count) {
    const std::vector<Event>& events = record_.events_;
    if (first > events.size() || count > events.size() - first) {
        refused_ = true;
        return;
    }
    next_ = first;
    end_ = first + count;
    previousTieStart_ = false;
    for (size_t k = first; k > 0; --k) {
        if (events[k - 1].kind == kNoteCall) {
            previousTieStart_ = record_.notes_[events[k - 1].a].tieStart;
            break;
        }
    }
}

void ScoreEventRecord::Comparer::Mark(uint8_t kind, uint64_t a, uint64_t b, double tempo) {
    if (refused_) return;
    if (next_ >= end_) {
        refused_ = true;
        return;
    }
    const Event& event = record_.events_[next_++];
    refused_ = event.kind != kind || event.a != a || event.b != b || Bits(event.tempo) != Bits(tempo);
}

void ScoreEventRecord::Comparer::SetEncoding(const std::string& encoding) {
    Mark(kEncoding);
    if (!refused_ && record_.events_[next_ - 1].text != encoding) refused_ = true;
}

void ScoreEventRecord::Comparer::AddTempoMark(double tempo) {
    Mark(kTempo, Bits(tempo));
}

void ScoreEventRecord::Comparer::AddBeatMark(const ScoreBeat& beat) {
    Mark(kBeat, beat.GetBeats(), beat.GetBeatType());
}

void ScoreEventRecord::Comparer::AddDynamicsMark(const ScoreDynamics& dynamics) {
    Mark(kDynamics, dynamics.GetIndex());
}

void ScoreEventRecord::Comparer::AddKeyMark(const ScoreKey& key) {
    Mark(kKey, key.GetMode().GetIndex(), KeyBits(key));
}

void ScoreEventRecord::Comparer::StartCrescendo() {
    Mark(kStartCrescendo);
}

void ScoreEventRecord::Comparer::StartDiminuendo() {
    Mark(kStartDiminuendo);
}

void ScoreEventRecord::Comparer::StopCrescendo() {
    Mark(kStopCrescendo);
}

void ScoreEventRecord::Comparer::StopDiminuendo() {
    Mark(kStopDiminuendo);
}

// A pitch joins or parts label notes only through a tie (a tied note of
// another pitch starts a label note of its own), so a new pitch is taken only
// where no tie reaches the note from either side.
void ScoreEventRecord::Comparer::AddNote(const ScoreNote& note) {
    const bool tiedFromBefore = previousTieStart_;
    previousTieStart_ = note.tieStart;
    if (refused_) return;
    if (next_ >= end_ || record_.events_[next_].kind != kNoteCall) {
        refused_ = true;
        return;
    }
    const size_t index = record_.events_[next_++].a;
    Note& kept = record_.notes_[index];
    if (!SameLayout(kept, note)) {
        refused_ = true;
        return;
    }
    const bool samePitch = kept.pitch == note.pitch;
    const bool sameConversion = SameConversion(kept, note);
    if (samePitch && sameConversion) return;
    if (note.rest || (!samePitch && (tiedFromBefore || note.tieStart || note.tieStop))) {
        refused_ = true;
        return;
    }
    kept.pitch = note.pitch;
    kept.syllabic = note.syllabic;
    kept.language = note.language;
    kept.lyric = note.lyric;
    changed_.push_back(index);
    if (!sameConversion && (convertedLabelNotes_.empty() || convertedLabelNotes_.back() != kept.labelNote))
        convertedLabelNotes_.push_back(kept.labelNote);
}

}  // namespace nwsinger2
