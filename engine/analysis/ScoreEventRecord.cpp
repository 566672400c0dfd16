#include "engine/analysis/ScoreEventRecord.h"

#include <cstring>
#include <iterator>
#include <utility>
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

ScoreKey KeyOf(uint64_t mode, uint64_t fifths) {
    return ScoreKey(ScoreMode::FromIndex(mode), static_cast<int32_t>(static_cast<uint32_t>(fifths)));
}

bool SameKey(const ScoreKey& x, const ScoreKey& y) {
    return x.GetMode() == y.GetMode() && x.GetFifths() == y.GetFifths();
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
    first_ = first;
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
    SkipRecordedKeys();
    if (next_ >= end_) {
        refused_ = true;
        return;
    }
    const Event& event = record_.events_[next_++];
    ++ordinal_;
    refused_ = event.kind != kind || event.a != a || event.b != b || Bits(event.tempo) != Bits(tempo);
}

// Key marks are set aside on both sides and the other calls compared one for
// one: a key mark only sets the key of the label notes opened after it.
void ScoreEventRecord::Comparer::SkipRecordedKeys() {
    const std::vector<Event>& events = record_.events_;
    for (; next_ < end_ && events[next_].kind == kKey; ++next_)
        recordedKeys_.push_back({ordinal_, events[next_].a, events[next_].b});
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
    if (refused_) return;
    incomingKeys_.push_back({ordinal_, key.GetMode().GetIndex(), KeyBits(key)});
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
    SkipRecordedKeys();
    if (next_ >= end_ || record_.events_[next_].kind != kNoteCall) {
        refused_ = true;
        return;
    }
    const size_t index = record_.events_[next_++].a;
    ++ordinal_;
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

bool ScoreEventRecord::Comparer::Finish() {
    if (refused_) return false;
    SkipRecordedKeys();
    if (next_ != end_) {
        refused_ = true;
        return false;
    }
    if (recordedKeys_ != incomingKeys_) TakeKeyMarks();
    return true;
}

// A call that opened a label note (its first part) gave it the key in effect.
void ScoreEventRecord::Comparer::ListOpened(const Event& event, const ScoreKey& key) {
    if (event.kind != kNoteCall) return;
    const Note& note = record_.notes_[event.a];
    if (note.part == 0) keyed_.push_back({note.labelNote, kNoLabelNote, key});
}

// The span's key marks become the score's. The keys in effect change from the
// span's start up to the first recorded key mark after it, which sets the key
// anew whatever came before, or to the score's end: the label notes opened
// there are listed with the keys now in effect.
void ScoreEventRecord::Comparer::TakeKeyMarks() {
    std::vector<Event>& events = record_.events_;
    ScoreKey key;
    for (size_t k = first_; k > 0; --k) {
        if (events[k - 1].kind == kKey) {
            key = KeyOf(events[k - 1].a, events[k - 1].b);
            break;
        }
    }
    const ScoreKey keyAfterRecorded =
        recordedKeys_.empty() ? key : KeyOf(recordedKeys_.back().mode, recordedKeys_.back().fifths);

    std::vector<Event> span;
    span.reserve(end_ - first_ - recordedKeys_.size() + incomingKeys_.size());
    auto incoming = incomingKeys_.cbegin();
    const auto addKeysBefore = [&](size_t ordinal) {
        for (; incoming != incomingKeys_.cend() && incoming->ordinal == ordinal; ++incoming) {
            Event& mark = span.emplace_back();
            mark.kind = kKey;
            mark.a = incoming->mode;
            mark.b = incoming->fifths;
        }
    };
    size_t ordinal = 0;
    for (size_t k = first_; k < end_; ++k) {
        if (events[k].kind == kKey) continue;
        addKeysBefore(ordinal++);
        span.push_back(std::move(events[k]));
    }
    addKeysBefore(ordinal);
    const auto start = events.begin() + static_cast<std::ptrdiff_t>(first_);
    events.insert(events.erase(start, events.begin() + static_cast<std::ptrdiff_t>(end_)),
                  std::make_move_iterator(span.begin()), std::make_move_iterator(span.end()));
    end_ = first_ + span.size();
    next_ = end_;

    size_t k = first_;
    for (; k < end_; ++k) {
        if (events[k].kind == kKey) key = KeyOf(events[k].a, events[k].b);
        ListOpened(events[k], key);
    }
    if (!SameKey(key, keyAfterRecorded)) {
        for (; k < events.size() && events[k].kind != kKey; ++k) ListOpened(events[k], key);
        if (k == events.size()) {
            endKey_.changed = true;
            endKey_.key = key;
        }
    }
    for (size_t i = 1; i < keyed_.size(); ++i) keyed_[i - 1].next = keyed_[i].labelNote;
    if (!keyed_.empty()) {
        for (; k < events.size(); ++k) {
            if (events[k].kind == kNoteCall && record_.notes_[events[k].a].part == 0) {
                keyed_.back().next = record_.notes_[events[k].a].labelNote;
                break;
            }
        }
    }
    if (!endKey_.changed) return;
    if (!keyed_.empty()) {
        endKey_.lastOpened = keyed_.back().labelNote;
        return;
    }
    for (size_t j = first_; j > 0; --j) {
        const Event& event = events[j - 1];
        if (event.kind == kNoteCall && record_.notes_[event.a].part == 0) {
            endKey_.lastOpened = record_.notes_[event.a].labelNote;
            break;
        }
    }
}

}  // namespace nwsinger2
