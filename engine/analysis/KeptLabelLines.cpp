#include "engine/analysis/KeptLabelLines.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

bool KeptLabelLines::Form::operator==(const Form& other) const {
    return flagFormat == other.flagFormat && phonemeOnly == other.phonemeOnly && overwriteMode == other.overwriteMode &&
           syllablesPerMeasure == other.syllablesPerMeasure && notesPerMeasure == other.notesPerMeasure &&
           phrases == other.phrases;
}

KeptLabelLines::Reach KeptLabelLines::ReachOf(const LabelInputs& inputs, size_t note) {
    Reach reach{note, note, false, false};
    const size_t count = inputs.GetNoteCount();
    // The sung notes either side.
    size_t before = note;
    while (before > 0 && inputs.IsRest(before - 1)) --before;
    if (before == 0) {
        reach.touchesStart = true;
        reach.first = 0;
    } else {
        reach.first = before - 1;
    }
    size_t after = note + 1;
    while (after < count && inputs.IsRest(after)) ++after;
    if (after == count) {
        reach.touchesEnd = true;
        reach.last = count - 1;
    } else {
        reach.last = after;
    }
    // The phonemes either side, through notes of none or one.
    uint64_t wanted = kPhonemesEitherSide;
    size_t at = note;
    while (wanted > 0 && at > 0) {
        --at;
        wanted -= std::min(wanted, inputs.GetPhonemeCount(at));
    }
    if (wanted > 0) reach.touchesStart = true;
    reach.first = std::min(reach.first, at);
    wanted = kPhonemesEitherSide;
    at = note;
    while (wanted > 0 && at + 1 < count) {
        ++at;
        wanted -= std::min(wanted, inputs.GetPhonemeCount(at));
    }
    if (wanted > 0) reach.touchesEnd = true;
    reach.last = std::max(reach.last, at);
    return reach;
}

// A note takes its kept entries where every note its contexts read is the
// same under one lining up. Lined up from the end, notes are compared only
// where a note that did not match from the start reads them, once each.
std::vector<size_t> KeptLabelLines::Match(const Form& form, const LabelInputs& inputs,
                                          const std::vector<char>& sameAtStart) const {
    const size_t count = inputs.GetNoteCount();
    std::vector<size_t> matched(count, kNone);
    if (!kept_ || !(form == form_) || count == 0 || sameAtStart.size() != count) return matched;
    const size_t keptCount = inputs_.GetNoteCount();
    for (size_t n = 0; n < count; ++n) {
        if (!sameAtStart[n]) continue;
        const Reach reach = ReachOf(inputs, n);
        if (reach.touchesEnd && keptCount != count) continue;
        bool all = true;
        for (size_t m = reach.first; m <= reach.last && all; ++m) all = sameAtStart[m] != 0;
        if (all) matched[n] = n;
    }
    if (keptCount == count) return matched;
    // A kept note lies endShift notes on from the new one.
    const auto endShift = static_cast<int64_t>(keptCount) - static_cast<int64_t>(count);
    constexpr char kUnknown = 2;
    std::vector<char> sameAtEnd(count, kUnknown);
    const auto sameFromEnd = [&](size_t n) {
        char& same = sameAtEnd[n];
        if (same == kUnknown) {
            const int64_t kept = static_cast<int64_t>(n) + endShift;
            same = kept >= 0 && kept < static_cast<int64_t>(keptCount) &&
                   inputs.SameNote(n, inputs_, static_cast<size_t>(kept));
        }
        return same != 0;
    };
    for (size_t n = 0; n < count; ++n) {
        if (matched[n] != kNone || !sameFromEnd(n)) continue;
        const Reach reach = ReachOf(inputs, n);
        if (reach.touchesStart) continue;
        bool all = true;
        for (size_t m = reach.first; m <= reach.last && all; ++m) all = sameFromEnd(m);
        if (all) matched[n] = static_cast<size_t>(static_cast<int64_t>(n) + endShift);
    }
    return matched;
}

bool KeptLabelLines::IsKeptSince(const LabelInputChanges& changes, size_t notes) const {
    return kept_ && changes.IsKnownSince(state_) && inputs_.GetNoteCount() == notes;
}

// Only a note whose inputs differ makes notes write again: itself and those
// whose contexts read it. The first note a note's contexts read moves on (or
// stays) from one note to the next, and so does the last: the notes that read
// a note lie together around it, and the walks either side stop at the first
// that does not.
void KeptLabelLines::ReadChanges(const std::vector<ScoreNoteLabeler*>& notes, const LabelInputChanges& changes) {
    differing_.clear();
    read_ = 0;
    for (const LabelInputChanges::Span& span : changes.GetSpans(state_)) {
        for (size_t n = span.first; n < span.last && n < notes.size(); ++n) {
            ++read_;
            if (!inputs_.ReadNoteAgain(n, *notes[n])) differing_.push_back(n);
        }
    }
}

std::vector<size_t> KeptLabelLines::MatchChanges(const Form& form) const {
    const size_t count = inputs_.GetNoteCount();
    std::vector<size_t> matched(count, kNone);
    if (!(form == form_)) return matched;
    for (size_t n = 0; n < count; ++n) matched[n] = n;
    for (size_t changed : differing_) {
        matched[changed] = kNone;
        for (size_t n = changed + 1; n < count && ReachOf(inputs_, n).first <= changed; ++n) matched[n] = kNone;
        for (size_t n = changed; n-- > 0 && ReachOf(inputs_, n).last >= changed;) matched[n] = kNone;
    }
    return matched;
}

bool KeptLabelLines::KeepsTimesOf(const Form& form, int32_t timeMode) const {
    return kept_ && form == form_ && timeMode == timeMode_;
}

// The notes MatchChanges takes from a changed note lie together around it;
// those of notes changed close by overlap or touch and join.
std::vector<KeptLabelLines::NoteSpan> KeptLabelLines::ListChangedSpans() const {
    const size_t count = inputs_.GetNoteCount();
    std::vector<NoteSpan> around;
    around.reserve(differing_.size());
    for (size_t changed : differing_) {
        size_t first = changed;
        while (first > 0 && ReachOf(inputs_, first - 1).last >= changed) --first;
        size_t last = changed + 1;
        while (last < count && ReachOf(inputs_, last).first <= changed) ++last;
        around.push_back(NoteSpan{first, last});
    }
    std::sort(around.begin(), around.end(), [](const NoteSpan& a, const NoteSpan& b) { return a.first < b.first; });
    std::vector<NoteSpan> spans;
    spans.reserve(around.size());
    for (const NoteSpan& span : around) {
        if (!spans.empty() && span.first <= spans.back().last) {
            spans.back().last = std::max(spans.back().last, span.last);
        } else {
            spans.push_back(span);
        }
    }
    return spans;
}

// The notes between changed spans keep their entries where they lie among
// the others: their first entries move by what the spans before them gained
// or lost.
uint64_t KeptLabelLines::CountEntriesAround(const std::vector<NoteSpan>& changed) const {
    const size_t count = inputs_.GetNoteCount();
    if (firstEntries_.size() != count + 1)
        throw std::invalid_argument("KeptLabelLines::CountEntriesAround() no entries are kept for the notes");
    uint64_t total = firstEntries_[count];
    for (const NoteSpan& span : changed) {
        for (size_t n = span.first; n < span.last; ++n) total += inputs_.GetPhonemeCount(n);
        total -= firstEntries_[span.last] - firstEntries_[span.first];
    }
    return total;
}

void KeptLabelLines::KeepAround(const Form& form, int32_t timeMode, const AnalyzedLabel& label,
                                const std::vector<NoteSpan>& changed, uint64_t state) {
    try {
        const size_t count = inputs_.GetNoteCount();
        if (label.GetSize() != CountEntriesAround(changed))
            throw std::invalid_argument("KeptLabelLines::KeepAround() the label's entries are not the notes' phonemes");
        entries_.AssignAll(label);
        // Shifts wrap around: added to a first entry, they move it back as
        // well as on.
        size_t from = 0;
        size_t shift = 0;
        const auto moveUpTo = [&](size_t end) {
            for (; from < end; ++from) firstEntries_[from] += shift;
        };
        for (const NoteSpan& span : changed) {
            if (shift != 0) moveUpTo(span.first);
            size_t entry = firstEntries_[span.first] + shift;
            for (size_t n = span.first; n < span.last; ++n) {
                firstEntries_[n] = entry;
                entry += static_cast<size_t>(inputs_.GetPhonemeCount(n));
            }
            shift = entry - firstEntries_[span.last];
            from = span.last;
        }
        if (shift != 0) moveUpTo(count + 1);
        size_t written = 0;
        for (const NoteSpan& span : changed) written += span.last - span.first;
        form_ = form;
        timeMode_ = timeMode;
        taken_ = count - written;
        state_ = state;
        inputs_.PackIfSparse(spare_);
    } catch (...) {
        Clear();
        throw;
    }
}

void KeptLabelLines::KeepEntries(const Form& form, int32_t timeMode, const LabelInputs& inputs,
                                 const AnalyzedLabel& label, uint64_t first, const std::vector<size_t>& matched,
                                 uint64_t state) {
    const size_t count = inputs.GetNoteCount();
    if (matched.size() != count) throw std::invalid_argument("KeptLabelLines::KeepEntries() a note is not matched");
    uint64_t total = 0;
    for (size_t n = 0; n < count; ++n) total += inputs.GetPhonemeCount(n);
    if (first > label.GetSize() || label.GetSize() - first != total)
        throw std::invalid_argument("KeptLabelLines::KeepEntries() the label's entries are not the notes' phonemes");
    // Room is made first, so that nothing after it can throw half way.
    firstEntries_.reserve(count + 1);
    entries_.AssignShared(0, label, first, total);
    firstEntries_.resize(count + 1);
    size_t takenNotes = 0;
    size_t entry = 0;
    for (size_t n = 0; n < count; ++n) {
        firstEntries_[n] = entry;
        entry += static_cast<size_t>(inputs.GetPhonemeCount(n));
        if (matched[n] != kNone) ++takenNotes;
    }
    firstEntries_[count] = entry;
    form_ = form;
    timeMode_ = timeMode;
    taken_ = takenNotes;
    state_ = state;
    kept_ = true;
}

void KeptLabelLines::Replace(const Form& form, int32_t timeMode, LabelInputs&& inputs, const AnalyzedLabel& label,
                             uint64_t first, const std::vector<size_t>& matched, uint64_t state) {
    KeepEntries(form, timeMode, inputs, label, first, matched, state);
    read_ = inputs.GetNoteCount();
    spare_ = std::move(inputs_);
    spare_.Clear();
    inputs_ = std::move(inputs);
}

void KeptLabelLines::KeepChanges(const Form& form, int32_t timeMode, const AnalyzedLabel& label, uint64_t first,
                                 const std::vector<size_t>& matched, uint64_t state) {
    try {
        KeepEntries(form, timeMode, inputs_, label, first, matched, state);
        inputs_.PackIfSparse(spare_);
    } catch (...) {
        Clear();
        throw;
    }
}

LabelInputs KeptLabelLines::TakeSpareInputs() {
    LabelInputs spare = std::move(spare_);
    spare.Clear();
    return spare;
}

void KeptLabelLines::Clear() {
    kept_ = false;
    state_ = 0;
    timeMode_ = 0;
    read_ = 0;
    differing_.clear();
    inputs_.Clear();
    firstEntries_.clear();
    entries_.Clear();
    taken_ = 0;
}

}  // namespace nwsinger2
