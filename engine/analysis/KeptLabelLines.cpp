#include "engine/analysis/KeptLabelLines.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

namespace {

// The phonemes either side of an entry that its phoneme contexts read.
constexpr uint64_t kPhonemesEitherSide = 2;

}  // namespace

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

void KeptLabelLines::Replace(const Form& form, LabelInputs&& inputs, const AnalyzedLabel& label, uint64_t first,
                             const std::vector<size_t>& matched) {
    const size_t count = inputs.GetNoteCount();
    if (matched.size() != count) throw std::invalid_argument("KeptLabelLines::Replace() a note is not matched");
    uint64_t total = 0;
    for (size_t n = 0; n < count; ++n) total += inputs.GetPhonemeCount(n);
    if (first > label.GetSize() || label.GetSize() - first != total)
        throw std::invalid_argument("KeptLabelLines::Replace() the label's entries are not the notes' phonemes");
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
    spare_ = std::move(inputs_);
    spare_.Clear();
    inputs_ = std::move(inputs);
    taken_ = takenNotes;
    kept_ = true;
}

LabelInputs KeptLabelLines::TakeSpareInputs() {
    LabelInputs spare = std::move(spare_);
    spare.Clear();
    return spare;
}

void KeptLabelLines::Clear() {
    kept_ = false;
    inputs_.Clear();
    firstEntries_.clear();
    entries_.Clear();
    taken_ = 0;
}

}  // namespace nwsinger2
