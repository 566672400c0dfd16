/*
 * Lays notes into measures as they arrive, then links and converts them once the score is
 * complete. Marks change the current tempo, beat, key and dynamics, and AddNote uses these to
 * extend the open label note or start a new one. New measures wait in pending_ while a label note
 * that crosses into them is open; ApplyStocks then moves them to flushed_ and replays the wedge
 * marks held back meanwhile. Fix pads the end, closes what is open and links the notes, after
 * which Convert has the lyrics turned into phonemes.
 */
#include "engine/analysis/StructuredScore.h"

#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/ReserveForOneMore.h"
#include "engine/lyrics/ScoreConverter.h"
#include "engine/lyrics/ScorePhonemeInfo.h"
#include "engine/score/ScoreBeat.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kMaxTicks = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// An open rest takes in a rest that follows, while an open sung note goes on only at the same
// pitch: a tie from pitch 60 to pitch 62 starts a new label note.
bool ContinuesNote(const ScoreNoteLabeler& open, const ScoreNote& note) {
    if (note.rest != open.IsRest()) return false;
    return note.rest || note.pitch == open.GetPitch();
}

// The part of a span that ran on past the bar line, as a length of no notes.
ScoreLabelPosition Overflow(const ScoreLabelMeasure& measure) {
    ScoreLabelPosition overflow;
    overflow.Subtract(measure.GetSpan(), measure.GetEndPosition());
    overflow.SetCount(0);
    return overflow;
}

}  // namespace

StructuredScore::~StructuredScore() {
    DeleteAll();
}

void StructuredScore::CheckNotFixed(const char* method) const {
    if (fixed_) throw std::runtime_error(std::string("StructuredScore::") + method + "() already fixed");
}

void StructuredScore::SetEncoding(const std::string& encoding) {
    CheckNotFixed("SetEncoding");
    encoding_ = encoding;
}

void StructuredScore::AddTempoMark(double tempo) {
    CheckNotFixed("AddTempoMark");
    tempo_ = tempo;
}

// The measure already open keeps its length, since residual_ was set when it was opened; the new
// beat counts from the next measure.
void StructuredScore::AddBeatMark(const ScoreBeat& beat) {
    CheckNotFixed("AddBeatMark");
    const uint64_t length = beat.GetMeasureLength();
    if (length == 0 || length > kMaxTicks) {
        throw std::invalid_argument("StructuredScore::AddBeatMark() measure length is out of range");
    }
    beat_ = beat;
}

void StructuredScore::AddDynamicsMark(const ScoreDynamics& dynamics) {
    CheckNotFixed("AddDynamicsMark");
    dynamics_ = dynamics;
}

void StructuredScore::AddKeyMark(const ScoreKey& key) {
    CheckNotFixed("AddKeyMark");
    key_ = key;
}

void StructuredScore::StartCrescendo() {
    CheckNotFixed("StartCrescendo");
    StartWedge(&TemporalScore::StartCrescendo, crescendos_, crescendoActive_);
}

void StructuredScore::StartDiminuendo() {
    CheckNotFixed("StartDiminuendo");
    StartWedge(&TemporalScore::StartDiminuendo, diminuendos_, diminuendoActive_);
}

void StructuredScore::StopCrescendo() {
    CheckNotFixed("StopCrescendo");
    StopWedge(&TemporalScore::StopCrescendo, crescendoActive_);
}

void StructuredScore::StopDiminuendo() {
    CheckNotFixed("StopDiminuendo");
    StopWedge(&TemporalScore::StopDiminuendo, diminuendoActive_);
}

// A wedge mark that arrives while a label note is still open waits until
// the note closes, so that the whole label note stays on one side of it.
void StructuredScore::StartWedge(void (TemporalScore::*defer)(), std::vector<ScoreNoteGroup*>& groups, bool& active) {
    if (noteOpen_) {
        (deferred_.*defer)();
    } else if (!active) {
        // Room is made before the group is allocated, so that push_back cannot fail and leave it
        // without an owner. A start while the same wedge is active opens no second group.
        ReserveForOneMore(groups);
        groups.push_back(new ScoreNoteGroup());
        active = true;
    }
}

void StructuredScore::StopWedge(void (TemporalScore::*defer)(), bool& active) {
    if (noteOpen_) {
        (deferred_.*defer)();
    } else {
        active = false;
    }
}

ScoreLabelMeasure& StructuredScore::LastMeasure() {
    return pending_.empty() ? *flushed_.back() : *pending_.back();
}

ScoreLabelMeasure& StructuredScore::OpenMeasure() {
    if (flushed_.size() + pending_.size() >= ScoreBeat::kMaxMeasures) {
        throw std::length_error("StructuredScore::OpenMeasure() The score is longer than 100000 measures.");
    }
    ScoreLabelMeasure& measure = measureStore_.Make(beat_, flushed_.size() + pending_.size());
    pending_.push_back(&measure);
    return measure;
}

void StructuredScore::AttachToWedges(ScoreNoteLabeler& note) {
    // An active flag means that its list is not empty: StartWedge adds the group before it sets
    // the flag.
    if (crescendoActive_) note.SetCrescendo(crescendos_.back());
    if (diminuendoActive_) note.SetDiminuendo(diminuendos_.back());
}

void StructuredScore::CloseNote() {
    // The flag goes down first, or the marks that ApplyStocks replays would be deferred again and
    // then cleared. The wedges are attached before the replay, so the closing note belongs to
    // those active before the held marks.
    noteOpen_ = false;
    AttachToWedges(*notes_.back());
    ApplyStocks();
}

ScoreNoteLabeler& StructuredScore::AppendNote(const ScoreBeat& beat, const ScoreDynamics& dynamics,
                                              const ScoreKey& key) {
    ScoreNoteLabeler& note = noteStore_.Make(beat, dynamics, key, listStorage_);
    notes_.push_back(&note);
    return note;
}

// A note is laid into the measures bar line by bar line: the residual is
// what is left of the current measure; a note longer than that fills it,
// opens the next measure and goes on there. A new label note belongs to the
// measure where it starts, whose span then runs on past the bar line; the
// overflow is carried into the next measure's span when that is flushed, so
// a span always ends where the next label note starts.
void StructuredScore::AddNote(const ScoreNote& note) {
    CheckNotFixed("AddNote");
    if (note.duration > kMaxTicks) throw std::out_of_range("StructuredScore::AddNote() duration is out of range");
    if (noteOpen_ && !ContinuesNote(*notes_.back(), note)) CloseNote();

    // c is the length still to be laid. With 1920-tick measures and a residual of 480, a note of
    // 960 fills the open measure with 480, opens the next one and leaves 1440 there.
    auto c = static_cast<int32_t>(note.duration);
    // The measure the note starts in: the current one while it has room,
    // else the first one the note opens.
    ScoreLabelMeasure* start = residual_ > 0 ? &LastMeasure() : nullptr;
    // The first note opens the first measure even when it has no length.
    while (residual_ < c || (flushed_.empty() && pending_.empty())) {
        const bool measureWasFull = residual_ == 0;
        if (residual_ > 0) {
            position_.Advance(static_cast<uint64_t>(residual_), tempo_);
            LastMeasure().SetEndPosition(position_);
            if (c < residual_) {
                throw std::runtime_error(
                    "StructuredScore::AddNote() duration is smaller than residual measure duration");
            }
            c -= residual_;
        }
        ScoreLabelMeasure& opened = OpenMeasure();
        if (start == nullptr) start = &opened;
        // No label note crosses this bar line, so the new measure can be flushed at once.
        // Otherwise it waits, because the span of the measure before it is still growing.
        if (measureWasFull && !noteOpen_) ApplyStocks();
        residual_ = static_cast<int32_t>(beat_.GetMeasureLength());
        position_ = ScoreLabelPosition(0, tempo_);
    }
    position_.Advance(static_cast<uint64_t>(c), tempo_);
    LastMeasure().SetEndPosition(position_);
    residual_ -= c;

    if (!noteOpen_) AppendNote(beat_, dynamics_, key_).SetMeasure(start != nullptr ? start : &LastMeasure());
    if (note.rest) {
        noteOpen_ = true;
    } else {
        // Stop is read before start so that a note in the middle of a tie, which has both, stays
        // open. A note with neither mark leaves the flag as it was.
        if (note.tieStop) noteOpen_ = false;
        if (note.tieStart) noteOpen_ = true;
    }
    ScoreNoteLabeler& last = *notes_.back();
    last.AddNote(note, tempo_);
    if (!noteOpen_) {
        ApplyStocks();
        AttachToWedges(last);
    }
}

void StructuredScore::ApplyStocks() {
    // Each measure moved becomes the reference for the one after it, so a long note's overflow
    // passes from measure to measure in one call.
    while (!pending_.empty()) {
        ScoreLabelMeasure& pending = *pending_.front();
        if (!flushed_.empty()) {
            const ScoreLabelMeasure& reference = *flushed_.back();
            if (!SplitLongRest(reference)) CarryOverflow(reference, pending);
        }
        ReserveForOneMore(flushed_);
        flushed_.push_back(&pending);
        pending_.pop_front();
    }
    deferred_.Write(*this);
    deferred_.ClearData();
}

void StructuredScore::CarryOverflow(const ScoreLabelMeasure& reference, ScoreLabelMeasure& pending) {
    // At one tempo and with 1920-tick measures, a note of 2880 starting at 1440 gives its measure
    // a span of 4320, so 2400 goes to the next measure and, once that is the reference, 480 to the
    // one after.
    if (reference.GetEndPosition().GetSeconds() < reference.GetSpan().GetSeconds()) {
        pending.AddSpan(Overflow(reference));
    }
}

// A rest that runs on over bar lines is cut so that the part in the later
// measures becomes a label note of its own: at the first bar line when the
// rest starts a measure, otherwise at the second, and only when the rest
// reaches far enough past that bar line.
bool StructuredScore::SplitLongRest(const ScoreLabelMeasure& reference) {
    if (!splitLongRests_ || notes_.empty() || !notes_.back()->IsRest() || reference.GetSpan().GetCount() == 0) {
        return false;
    }
    ScoreNoteLabeler& rest = *notes_.back();
    const auto a = static_cast<int64_t>(rest.GetPositionInMeasure().GetTicks());
    const int64_t b = static_cast<int64_t>(reference.GetMeasureLength()) - a;
    if (b < 0) throw std::runtime_error("ScoreLabelMaker::ApplyStocks() duration has invalud value");
    const auto d = static_cast<int64_t>(pending_.front()->GetMeasureLength());
    const auto e = static_cast<int64_t>(rest.GetDuration());
    int64_t splitAt = 0;
    ScoreLabelMeasure* target = nullptr;
    if (a == 0) {
        // With 1920-tick measures a rest of 5760 is cut at 1920, while one shorter than 3840 stays
        // whole.
        if (e >= b + d) {
            splitAt = b;
            target = pending_.front();
        }
    } else if (pending_.size() > 1) {
        const auto n = static_cast<int64_t>(pending_[1]->GetMeasureLength());
        // A rest that starts at 480 in 1920-tick measures has 1440 up to the first bar line, so it
        // must last at least 5280 and is cut at 3360, the second bar line.
        if (e > b + d && e >= b + d + n) {
            splitAt = b + d;
            target = pending_[1];
        }
    }
    if (target == nullptr) return false;
    if (splitAt != 0) {
        // The remainder takes the rest's own beat, dynamics and key, as the current marks may have
        // moved on. It becomes the last note, so the next pending measure is tested against it.
        ScoreNoteLabeler& remainder = AppendNote(rest.GetBeat(), rest.GetDynamics(), rest.GetKey());
        remainder.SetMeasure(target);
        rest.SplitAt(remainder, static_cast<uint64_t>(splitAt));
        // CloseNote attached the wedges to the rest before the cut, so the remainder needs its
        // own.
        AttachToWedges(remainder);
    }
    return true;
}

void StructuredScore::PadEnd() {
    // A score that ends 480 ticks before a bar line gets a rest of 480; one that ends on a bar
    // line with a sung note gets a whole measure of rest. An empty score gets none.
    if (residual_ != 0) {
        int64_t ticks = residual_;
        const auto length = static_cast<int64_t>(beat_.GetMeasureLength());
        while (ticks < 0) ticks += length;
        ScoreNote rest;
        rest.duration = static_cast<uint64_t>(ticks);
        AddNote(rest);
    } else if (!notes_.empty() && !notes_.back()->IsRest()) {
        ScoreNote rest;
        rest.duration = beat_.GetMeasureLength();
        AddNote(rest);
    }
}

void StructuredScore::Fix() {
    if (fixed_) return;
    // The padding goes through AddNote, which refuses notes once fixed_ is set, so the flag goes
    // up last. The links are made after the measures are flushed, since cutting long rests can
    // still add label notes.
    PadEnd();
    if (noteOpen_) {
        CloseNote();
    } else {
        ApplyStocks();
    }
    total_ = 0;
    LinkNeighboursAndPhrases();
    MeasureAccents();
    LinkPhraseNeighbours();
    fixed_ = true;
}

// A phrase starts at the first sung note, after a rest and after a breath.
void StructuredScore::LinkNeighboursAndPhrases() {
    bool inSlur = false;
    ScoreNoteLabeler* previous = nullptr;
    ScoreNoteLabeler* previousSung = nullptr;
    for (ScoreNoteLabeler* note : notes_) {
        const bool rest = note->IsRest();
        if (!rest) {
            // For A, B with a breath, C, a rest and D, the phrases are A B, C and D. The first
            // sung note meets one of these cases, so phrases_ is not empty below.
            if (previous == nullptr || previous->IsRest() || previous->HasBreath()) {
                ReserveForOneMore(phrases_);
                phrases_.push_back(new ScoreNoteGroup());
            }
            note->SetPhrase(phrases_.back());
        }
        if (previous != nullptr) {
            note->SetPrevious(previous);
            previous->SetNext(note);
        }
        // Taken before the note's own marks are read: a note that starts a slur is outside it
        // before and inside it after.
        note->SetSlurBefore(inSlur);
        if (note->EndsWithSlurStart()) {
            inSlur = true;
        } else if (note->EndsWithSlurStop()) {
            inSlur = false;
        }
        note->SetSlurAfter(inSlur);
        if (!rest) {
            if (previousSung != nullptr) {
                note->SetPitchFromPrevious(previousSung->GetPitch());
                previousSung->SetPitchToNext(note->GetPitch());
            }
            previousSung = note;
        }
        previous = note;
    }
}

// Distances to the next accented (staccato) note count the note itself and
// everything up to that note; distances from the previous one count that
// note and everything up to this one. Rests break both.
void StructuredScore::MeasureAccents() {
    struct Accumulator {
        ScoreLabelPosition position;
        bool active = false;
        void Reset() {
            position = ScoreLabelPosition();
            active = false;
        }
    };
    Accumulator toAccent;
    Accumulator toStaccato;
    for (auto it = notes_.rbegin(); it != notes_.rend(); ++it) {
        ScoreNoteLabeler& note = **it;
        if (note.IsRest()) {
            toAccent.Reset();
            toStaccato.Reset();
            continue;
        }
        const ScoreLabelPosition length = note.GetPosition();
        // Setting the distance before looking at the note's own accent gives an accented note the
        // distance to the next one, not to itself. Sung notes of 480, 960 and 480 with an accent
        // on the third get 1440, 960 and none.
        if (toAccent.active) {
            toAccent.position.Add(length);
            note.SetToNextAccent(toAccent.position);
        }
        if (note.HasAccent()) {
            toAccent.position = ScoreLabelPosition();
            toAccent.active = true;
        }
        if (toStaccato.active) {
            toStaccato.position.Add(length);
            note.SetToNextStaccato(toStaccato.position);
        }
        if (note.HasStaccato()) {
            toStaccato.position = ScoreLabelPosition();
            toStaccato.active = true;
        }
    }
    Accumulator fromAccent;
    Accumulator fromStaccato;
    for (ScoreNoteLabeler* note : notes_) {
        if (note->IsRest()) {
            fromAccent.Reset();
            fromStaccato.Reset();
            continue;
        }
        const ScoreLabelPosition length = note->GetPosition();
        // The same three notes with the accent on the first get none, 480 and 1440.
        if (fromAccent.active) {
            note->SetFromPreviousAccent(fromAccent.position);
            fromAccent.position.Add(length);
        }
        if (note->HasAccent()) {
            fromAccent.position = length;
            fromAccent.active = true;
        }
        if (fromStaccato.active) {
            note->SetFromPreviousStaccato(fromStaccato.position);
            fromStaccato.position.Add(length);
        }
        if (note->HasStaccato()) {
            fromStaccato.position = length;
            fromStaccato.active = true;
        }
    }
}

void StructuredScore::LinkPhraseNeighbours() {
    ScoreNoteGroup* previousPhrase = nullptr;
    for (size_t i = 1; i < notes_.size(); ++i) {
        ScoreNoteGroup* before = notes_[i - 1]->GetPhrase();
        // A phrase becomes the previous one as soon as the walk has left it, so a rest after it
        // and the notes of the following phrase both point to it.
        if (before != nullptr && before != notes_[i]->GetPhrase()) previousPhrase = before;
        notes_[i]->SetPreviousPhrase(previousPhrase);
    }
    ScoreNoteGroup* nextPhrase = nullptr;
    for (size_t i = notes_.size(); i-- > 1;) {
        ScoreNoteGroup* after = notes_[i]->GetPhrase();
        if (after != nullptr && after != notes_[i - 1]->GetPhrase()) nextPhrase = after;
        notes_[i - 1]->SetNextPhrase(nextPhrase);
    }
}

bool StructuredScore::Convert(ScoreConverter& converter, KeptPhraseConversions* kept) {
    Fix();
    const ConvertableList convertables(notes_.begin(), notes_.end());
    const bool converted = kept == nullptr
                               ? converter.Convert(encoding_, convertables.begin(), convertables.end())
                               : converter.Convert(encoding_, convertables.begin(), convertables.end(), kept);
    if (!converted) return false;
    AddBreathAndClosures();
    // Counted from zero again, so that converting twice does not add up the syllables of both.
    total_ = 0;
    for (ScoreNoteLabeler* note : notes_) {
        note->IndexSyllables();
        total_ += note->GetSyllableCount();
    }
    MeasurePhraseCuts();
    return true;
}

void StructuredScore::AddBreathAndClosures() {
    for (size_t i = 0; i + 1 < notes_.size(); ++i) {
        ScoreNoteLabeler& note = *notes_[i];
        if (note.IsRest() || notes_[i + 1]->IsRest()) continue;
        endings_.EndBeforeSungNote(note);
    }
}

void StructuredScore::DeleteAll() {
    for (auto* groups : {&phrases_, &crescendos_, &diminuendos_}) {
        for (ScoreNoteGroup* group : *groups) groupDeleter_.Delete(group);
        groups->clear();
    }
    // The notes' lists may lie in the arena, so the notes must be destroyed before storage_ is
    // released. pending_, flushed_ and notes_ hold borrowed pointers into the stores and are just
    // emptied.
    noteStore_.Clear();
    measureStore_.Clear();
    pending_.clear();
    flushed_.clear();
    notes_.clear();
    cuts_.clear();
    wordOpen_.clear();
    storage_.release();
}

void StructuredScore::DrawArenaFrom(std::shared_ptr<ArenaChunks> chunks) {
    if (!notes_.empty() || !flushed_.empty() || !pending_.empty()) {
        throw std::logic_error("StructuredScore::DrawArenaFrom() the score holds notes");
    }
    // The memory goes back while the upstream still has the source it was drawn from; DrawFrom
    // then changes that source.
    storage_.release();
    const bool fromArena = chunks != nullptr;
    arenaUpstream_.DrawFrom(std::move(chunks));
    listStorage_ = fromArena ? static_cast<std::pmr::memory_resource*>(&storage_) : std::pmr::get_default_resource();
}

void StructuredScore::Reset() {
    DeleteAll();
    fixed_ = false;
    encoding_ = kDefaultEncoding;
    deferred_.ClearData();
    tempo_ = kDefaultTempo;
    key_ = ScoreKey();
    beat_ = ScoreBeat();
    dynamics_ = ScoreDynamics();
    total_ = 0;
    // notes_ is empty now, so this must be false or the next AddNote would read a last note that
    // is not there.
    noteOpen_ = false;
    crescendoActive_ = false;
    diminuendoActive_ = false;
    position_ = ScoreLabelPosition(0, kDefaultTempo);
    residual_ = 0;
}

}  // namespace nwsinger2
