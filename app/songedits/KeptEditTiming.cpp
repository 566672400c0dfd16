#include "app/songedits/KeptEditTiming.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/common/ReplaceBetween.h"
#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/NoteOrderBreaks.h"
#include "app/songedits/RangeEvents.h"

namespace cantelo {

namespace {

constexpr size_t kCompareBlock = 64;

template <typename T>
size_t SameBitsAtStart(const T* a, const T* b, size_t count) {
    size_t n = 0;
    while (n + kCompareBlock <= count && std::memcmp(a + n, b + n, kCompareBlock * sizeof(T)) == 0) n += kCompareBlock;
    while (n < count && std::memcmp(a + n, b + n, sizeof(T)) == 0) ++n;
    return n;
}

// Of the last `count` values before aEnd and before bEnd.
template <typename T>
size_t SameBitsAtEnd(const T* aEnd, const T* bEnd, size_t count) {
    size_t n = 0;
    while (n + kCompareBlock <= count &&
           std::memcmp(aEnd - n - kCompareBlock, bEnd - n - kCompareBlock, kCompareBlock * sizeof(T)) == 0)
        n += kCompareBlock;
    while (n < count && std::memcmp(aEnd - n - 1, bEnd - n - 1, sizeof(T)) == 0) ++n;
    return n;
}

// The conversion of `from` into `to` that copies, from the list converted before, the
// values it shares with `from` at its start and its end, and converts the rest. A list
// as long as the one before is converted in place: only the values between are written.
// Where `ends` tells what `from` shares with the list converted before at its start and
// its end, they are not compared. beforeWrite is told, before anything is written, whether
// the conversion is in place and which values it converts.
struct NotToldOfWrites {
    void operator()(bool /*inPlace*/, size_t /*first*/, size_t /*end*/) const {}
};
template <typename From, typename To, typename ConvertEach, typename BeforeWrite = NotToldOfWrites>
void ConvertKeepingEnds(const std::vector<From>& from, bool held, std::vector<From>& keptFrom, std::vector<To>& keptTo,
                        ConvertEach convertEach, const std::pair<size_t, size_t>* ends = nullptr,
                        BeforeWrite beforeWrite = {}) {
    const size_t count = from.size();
    size_t prefix = 0;
    size_t suffix = 0;
    if (held && ends != nullptr) {
        prefix = ends->first;
        suffix = ends->second;
    } else if (held) {
        // Compared bit for bit, in blocks: the same bits convert to the same value.
        const size_t shared = std::min(count, keptFrom.size());
        prefix = SameBitsAtStart(from.data(), keptFrom.data(), shared);
        suffix = SameBitsAtEnd(from.data() + count, keptFrom.data() + keptFrom.size(), shared - prefix);
    }
    const auto first = static_cast<std::ptrdiff_t>(prefix);
    const auto last = static_cast<std::ptrdiff_t>(count - suffix);
    const std::vector<From> between(from.begin() + first, from.begin() + last);
    const bool inPlace = held && keptFrom.size() == count && keptTo.size() == count;
    beforeWrite(inPlace, prefix, count - suffix);
    if (inPlace) {
        convertEach(between, keptTo.begin() + first);
        std::copy(between.begin(), between.end(), keptFrom.begin() + first);
        return;
    }
    std::vector<To> converted(count);
    std::copy(keptTo.begin(), keptTo.begin() + first, converted.begin());
    convertEach(between, converted.begin() + first);
    std::copy(keptTo.end() - static_cast<std::ptrdiff_t>(suffix), keptTo.end(), converted.begin() + last);
    keptTo = std::move(converted);
    keptFrom = from;
}

// Of the ticks at the last value of each label, how many fall below the one of the label
// before, where either of the two lies in values [first, end).
size_t LabelEndFalls(const std::vector<double>& ticks, size_t first, size_t end) {
    constexpr size_t kStep = RangeEvents::kTimingValuesPerPhoneme;
    size_t k = std::max(first, 2 * kStep - 1);
    k += (kStep - 1 + kStep - k % kStep) % kStep;
    size_t falls = 0;
    for (; k < std::min(ticks.size(), end + kStep); k += kStep)
        falls += static_cast<int>(ticks[k]) < static_cast<int>(ticks[k - kStep]) ? 1 : 0;
    return falls;
}

// How many of values [from, to) of a differ in their bits from b's.
size_t DifferingBits(const std::vector<double>& a, const std::vector<double>& b, size_t from, size_t to) {
    size_t differing = 0;
    for (size_t i = from; i < to; ++i) differing += std::memcmp(&a[i], &b[i], sizeof(double)) != 0;
    return differing;
}

}  // namespace

const std::vector<double>& KeptTicks::Convert(const TempoTrack& tempo, const std::vector<double>& seconds) {
    keptList.reset();
    const uint64_t revision = tempo.GetMapRevision();
    const bool keptHeld = held && !out && revision == mapRevision;
    out = false;
    bool inPlace = false;
    std::pair<size_t, size_t> converted{0, 0};
    size_t fallsOverwritten = 0;
    ConvertKeepingEnds(
        seconds, keptHeld, keptSeconds, keptTicks,
        [&tempo](const std::vector<double>& between, std::vector<double>::iterator out) {
            std::vector<int> clocks;
            tempo.SecondsToClockEach(between, clocks);
            std::copy(clocks.begin(), clocks.end(), out);
        },
        nullptr,
        [&](bool place, size_t first, size_t end) {
            inPlace = place;
            converted = {first, end};
            if (place) fallsOverwritten = LabelEndFalls(keptTicks, first, end);
        });
    // Converted in place, the falls are followed over the values converted. The count is
    // written only once the conversion is done: one that throws leaves it with the ticks.
    labelEndFalls = inPlace
                        ? labelEndFalls - fallsOverwritten + LabelEndFalls(keptTicks, converted.first, converted.second)
                        : LabelEndFalls(keptTicks, 0, keptTicks.size());
    mapRevision = revision;
    held = true;
    return keptTicks;
}

KeptTicks::Lent KeptTicks::Lend(const TempoTrack& tempo, const std::vector<double>& seconds) {
    Convert(tempo, seconds);
    out = true;
    return {std::move(keptTicks), ++lends};
}

const std::vector<double>& KeptTicks::Convert(const TempoTrack& tempo,
                                              const std::shared_ptr<const std::vector<double>>& seconds) {
    if (seconds == nullptr) return Convert(tempo, std::vector<double>());
    const bool converted = held && !out && tempo.GetMapRevision() == mapRevision && keptList == seconds;
    if (!converted) Convert(tempo, *seconds);
    keptList = seconds;
    return keptTicks;
}

KeptTicks::Lent KeptTicks::Lend(const TempoTrack& tempo, const std::shared_ptr<const std::vector<double>>& seconds) {
    if (seconds == nullptr) return Lend(tempo, std::vector<double>());
    Convert(tempo, seconds);
    out = true;
    return {std::move(keptTicks), ++lends};
}

void KeptTicks::GiveBack(Lent& lent) {
    if (out && lent.lend == lends) {
        keptTicks = std::move(lent.ticks);
        out = false;
    }
    lent = Lent();
}

const std::vector<double>& KeptSeconds::Convert(const TempoTrack& tempo, const std::vector<int>& ticks) {
    const uint64_t revision = tempo.GetMapRevision();
    ConvertKeepingEnds(ticks, held && revision == mapRevision, keptTicks, keptSeconds,
                       [&tempo](const std::vector<int>& between, std::vector<double>::iterator out) {
                           std::vector<double> seconds;
                           tempo.ClockToSecondsEach(between, seconds);
                           std::copy(seconds.begin(), seconds.end(), out);
                       });
    mapRevision = revision;
    held = true;
    return keptSeconds;
}

const std::vector<double>& KeptCarriedDefaults::Convert(const TempoTrack& tempo, const std::vector<double>& defaults,
                                                        double snap, const TimingListChange* change) {
    const uint64_t revision = tempo.GetMapRevision();
    const bool keptHeld = held && revision == mapRevision && snap == keptSnap;
    const bool changeKnown =
        keptHeld && change != nullptr && change->From(keptNumber, keptDefaults.size(), defaults.size());
    keptNumber = change != nullptr ? change->now : 0;
    const size_t timesBefore = keptTimes.size();
    const size_t count = defaults.size();
    std::pair<size_t, size_t> keptEnds{0, 0};
    if (changeKnown) {
        keptEnds = {change->first, count - change->first - change->after};
    } else if (keptHeld) {
        const size_t shared = std::min(count, keptDefaults.size());
        keptEnds.first = SameBitsAtStart(defaults.data(), keptDefaults.data(), shared);
        keptEnds.second =
            SameBitsAtEnd(defaults.data() + count, keptDefaults.data() + keptDefaults.size(), shared - keptEnds.first);
    }
    // Whether the times are their defaults is followed over the span converted anew.
    if (keptHeld)
        timesNotDefaults -= DifferingBits(keptTimes, keptDefaults, keptEnds.first, timesBefore - keptEnds.second);
    ConvertKeepingEnds(
        defaults, keptHeld, keptDefaults, keptTimes,
        [&tempo, snap](const std::vector<double>& between, std::vector<double>::iterator out) {
            std::vector<int> clocks;
            tempo.SecondsToClockEach(between, clocks);
            std::vector<double> seconds;
            tempo.ClockToSecondsEach(clocks, seconds);
            for (size_t i = 0; i < between.size(); ++i, ++out)
                *out = std::abs(seconds[i] - between[i]) < snap ? between[i] : seconds[i];
        },
        &keptEnds);
    timesNotDefaults = (keptHeld ? timesNotDefaults : 0) +
                       DifferingBits(keptTimes, keptDefaults, keptEnds.first, count - keptEnds.second);
    // The times as they stand are named anew, and told as changed from the last where
    // their ends were kept.
    const uint64_t number = NewTimingListNumber();
    timesChange = {};
    if (keptHeld && timesNumber != 0)
        timesChange = {timesNumber, number, keptEnds.first, timesBefore - keptEnds.first - keptEnds.second,
                       keptTimes.size() - keptEnds.first - keptEnds.second};
    timesChange.now = number;
    timesNumber = number;
    mapRevision = revision;
    keptSnap = snap;
    held = true;
    return keptTimes;
}

bool KeptCarriedDefaults::TimesAreDefaults(const std::vector<double>& times) const {
    return held && &times == &keptTimes && timesNotDefaults == 0;
}

bool KeptCarriedDefaults::TimesChange(const std::vector<double>& times, TimingListChange& change) const {
    if (&times != &keptTimes || timesNumber == 0) return false;
    change = timesChange;
    return true;
}

KeptEditTiming::Segments KeptEditTiming::CutStanding(const NoteTrack& notes, uint64_t labelsRevision) const {
    const bool standing = held && segments != nullptr && labelsRevision != 0 && labelsRevision == keptLabelsRevision &&
                          notes.tree == changes.Tree() && !changes.Any();
    return standing ? segments : nullptr;
}

void KeptEditTiming::Forget() {
    held = false;
    keptLabels.clear();
    keptLabelsRevision = 0;
    segments.reset();
    labelBytes = 0;
    own.reset();
    spare.reset();
    cutFrom.reset();
    outOfOrder = 0;
    cutFromOutOfOrder = 0;
    noteOrderBreaks = 0;
    keptNotes.clear();
    spans.clear();
    changes.Clear();
}

bool KeptEditTiming::LabelBytesOf(const Segments& cut, int64_t& bytes) const {
    if (cut == nullptr || cut != segments) return false;
    bytes = labelBytes;
    return true;
}

bool KeptEditTiming::SpanSince(const Segments& earlier, const Segments& cut, SegmentsSpan& span) const {
    if (earlier == nullptr || cut == nullptr || cut != segments || cutFrom.lock() != earlier) return false;
    span = cutSpan;
    return true;
}

bool KeptEditTiming::ReadsInNoteOrder(const Segments& cut) const {
    return cut != nullptr && cut == segments && outOfOrder == 0 && noteOrderBreaks == 0;
}

bool KeptEditTiming::InOrderSince(const Segments& earlier, const Segments& cut) const {
    SegmentsSpan span;
    return SpanSince(earlier, cut, span) && cutFromOutOfOrder == 0;
}

bool KeptEditTiming::TakeKept(int then, std::ptrdiff_t shift, const juce::ValueTree& note, int noteIndex,
                              size_t& position, std::vector<PhonemeSegment>& cut) const {
    if (then < 0 || static_cast<size_t>(then) >= keptNotes.size()) return false;
    const NoteSpan& span = spans[static_cast<size_t>(then)];
    if (static_cast<std::ptrdiff_t>(span.labelsBefore) + shift != static_cast<std::ptrdiff_t>(position)) return false;
    if (keptNotes[static_cast<size_t>(then)] != note || changes.Has(note)) return false;
    // A gap before the note starts where the segment before it ends.
    const std::vector<PhonemeSegment>& kept = *segments;
    const auto endOf = [](const PhonemeSegment& s) { return s.start + s.length; };
    const int keptEnd = span.firstSegment == 0 ? 0 : endOf(kept[span.firstSegment - 1]);
    if ((cut.empty() ? 0 : endOf(cut.back())) != keptEnd) return false;
    const int valueShift = 5 * static_cast<int>(shift);
    for (size_t k = span.firstSegment; k < span.endSegment; ++k) {
        PhonemeSegment& segment = cut.emplace_back(kept[k]);
        segment.first += valueShift;
        segment.end += valueShift;
        if (!segment.gap) segment.noteIndex = noteIndex;
    }
    position = static_cast<size_t>(static_cast<std::ptrdiff_t>(span.labelsAfter) + shift);
    return true;
}

void KeptEditTiming::ShiftKeptEnd(size_t then, std::ptrdiff_t segmentShift, std::ptrdiff_t labelShift) {
    if (segmentShift == 0 && labelShift == 0) return;
    const auto shifted = [](size_t value, std::ptrdiff_t shift) {
        return static_cast<size_t>(static_cast<std::ptrdiff_t>(value) + shift);
    };
    for (size_t k = then; k < spans.size(); ++k) {
        NoteSpan& span = spans[k];
        span.firstSegment = shifted(span.firstSegment, segmentShift);
        span.endSegment = shifted(span.endSegment, segmentShift);
        span.labelsBefore = shifted(span.labelsBefore, labelShift);
        span.labelsAfter = shifted(span.labelsAfter, labelShift);
    }
}

// The segments from made.keptStart + made.between on are those taken from the end of the
// cut they were made from: their timing indices and their notes' indices move along.
void KeptEditTiming::ShiftTail(std::vector<PhonemeSegment>& cut, const Made& made) {
    const size_t tail = made.keptStart + made.between;
    cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(std::min(cut.size(), tail + (made.tailEnd - made.tailFirst))),
              cut.end());
    if (made.valueShift == 0 && made.noteShift == 0) return;
    for (size_t k = tail; k < cut.size(); ++k) {
        PhonemeSegment& segment = cut[k];
        segment.first += made.valueShift;
        segment.end += made.valueShift;
        if (!segment.gap) segment.noteIndex += made.noteShift;
    }
}

// The cut before the last one, where nothing else holds it, is made the last one again by
// writing over what the last one changed: a new cut then writes over what it changes.
std::shared_ptr<std::vector<PhonemeSegment>> KeptEditTiming::LastCutToWriteOver() {
    std::shared_ptr<std::vector<PhonemeSegment>> cut = std::move(spare);
    const std::vector<PhonemeSegment>& last = *segments;
    const Made& made = spareMade;
    if (cut == nullptr || cut.use_count() != 1 || made.tailFirst > cut->size() || made.tailEnd > cut->size() ||
        made.tailFirst > made.tailEnd || made.keptStart > made.tailFirst || made.keptStart + made.between > last.size())
        return std::make_shared<std::vector<PhonemeSegment>>(last);
    const auto from = last.begin() + static_cast<std::ptrdiff_t>(made.keptStart);
    WriteBetween(*cut, made.keptStart, made.tailFirst, from, from + static_cast<std::ptrdiff_t>(made.between));
    ShiftTail(*cut, made);
    if (cut->size() != last.size()) return std::make_shared<std::vector<PhonemeSegment>>(last);
    return cut;
}

// The labels a kept note's cut read are those from its labelsBefore up to its
// labelsAfter: where they lie in the labels' unchanged start, or wholly in their
// unchanged end (shifted by the change of their count), and the cut reaches the note
// where the last cut reached it, the note's cut is the last one's.
KeptEditTiming::Segments KeptEditTiming::Cut(const std::vector<std::string>& labels, const NoteTrack& notes,
                                             uint64_t labelsRevision, const PhonemeReadingChange* labelsChange) {
    const int count = notes.GetNumEvents();
    // Only the notes it follows are kept.
    if (notes.tree != changes.Tree()) {
        Forget();
        auto whole = std::make_shared<std::vector<PhonemeSegment>>();
        return BuildPhonemeSegments(labels, notes, *whole) ? whole : nullptr;
    }
    const size_t keptCount = keptLabels.size();
    const bool told = held && labelsChange != nullptr && labelsChange->known && labelsRevision != 0 &&
                      labelsChange->since == keptLabelsRevision && labelsChange->state == labelsRevision &&
                      labelsChange->first + labelsChange->after <= labels.size() &&
                      labelsChange->first + labelsChange->before <= keptCount &&
                      labels.size() - labelsChange->after == keptCount - labelsChange->before;
    const bool sameLabels = (labelsRevision != 0 && labelsRevision == keptLabelsRevision) ||
                            (told && labelsChange->before == 0 && labelsChange->after == 0);
    if (held && !changes.Any() && (sameLabels || (!told && labels == keptLabels)) && segments != nullptr) {
        cutFrom = segments;
        cutSpan = {segments->size(), 0};
        cutFromOutOfOrder = outOfOrder;
        return segments;
    }
    const bool reuses = held && segments != nullptr;
    size_t prefix = 0;
    size_t suffix = 0;
    if (reuses && told) {
        prefix = labelsChange->first;
        suffix = labels.size() - labelsChange->first - labelsChange->after;
    } else if (reuses) {
        const size_t shared = std::min(labels.size(), keptCount);
        while (prefix < shared && labels[prefix] == keptLabels[prefix]) ++prefix;
        while (suffix < shared - prefix && labels[labels.size() - 1 - suffix] == keptLabels[keptCount - 1 - suffix])
            ++suffix;
    }
    const std::ptrdiff_t labelShift =
        static_cast<std::ptrdiff_t>(labels.size()) - static_cast<std::ptrdiff_t>(keptCount);
    const int noteShift = count - static_cast<int>(keptNotes.size());
    // Labels read alike as a whole are all the unchanged start: with as many notes as
    // before, every note before the first changed one is copied at once and every one
    // after it is taken where it stood.
    if (reuses && sameLabels && noteShift == 0 && labels.size() == keptCount) {
        prefix = labels.size();
        suffix = 0;
    }

    // The segments cut anew, between the keptStart segments kept at the start and those
    // taken from the last cut's end [tailFirst, tailEnd): between begins with a copy of
    // the last one kept, the segment a gap after it starts from.
    std::vector<PhonemeSegment> between;
    size_t keptStart = 0;
    size_t offset = 0;
    const auto cutSize = [&] { return offset + between.size(); };
    size_t tailFirst = reuses ? segments->size() : 0;
    size_t tailEnd = tailFirst;
    std::vector<NoteSpan> cutSpans;
    std::vector<juce::ValueTree> cutNotes;
    if (!reuses) {
        cutSpans.reserve(static_cast<size_t>(count));
        cutNotes.reserve(static_cast<size_t>(count));
    }
    // With the last cut kept, cutNotes and cutSpans hold only the notes walked: those
    // before them (notesKeptAtStart) and from notesKeptFrom on are the kept ones, whose
    // spans stay where they are in spans (those at the end moved along by tailShift).
    // The segments at the start copied as they stand, and those at the end copied from
    // the last cut's end.
    size_t sameStart = 0;
    size_t sameEnd = 0;
    size_t notesKeptAtStart = 0;
    size_t notesKeptFrom = keptNotes.size();
    bool tailKept = false;
    std::ptrdiff_t tailShift = 0;
    size_t position = 0;
    int n = 0;
    // The notes before the first change whose labels all lie in the labels' unchanged
    // start take the last cut's segments one after the other as they stand: they are
    // copied at once.
    const ChangedNotes::SameEnds same = reuses ? changes.SameAtEnds() : ChangedNotes::SameEnds{};
    const size_t sameAtEnd = same.end;
    if (reuses && !labels.empty()) {
        const auto sameNotes = static_cast<std::ptrdiff_t>(std::min(same.start, spans.size()));
        const auto within = std::partition_point(spans.begin(), spans.begin() + sameNotes,
                                                 [&](const NoteSpan& span) { return span.labelsAfter <= prefix; }) -
                            spans.begin();
        if (within > 0) {
            const NoteSpan& last = spans[static_cast<size_t>(within - 1)];
            keptStart = last.endSegment;
            if (keptStart > 0) {
                between.push_back((*segments)[keptStart - 1]);
                offset = keptStart - 1;
            }
            sameStart = keptStart;
            notesKeptAtStart = static_cast<size_t>(within);
            position = last.labelsAfter;
            n = static_cast<int>(within);
        }
    }
    for (; n < count && !labels.empty(); ++n) {
        const juce::ValueTree note = notes.tree.getChild(n);
        NoteSpan span;
        span.firstSegment = cutSize();
        span.labelsBefore = position;
        bool taken = false;
        bool takenFromEnd = false;
        if (reuses) {
            const auto inStart = [&](int then) {
                return then >= 0 && static_cast<size_t>(then) < spans.size() &&
                       spans[static_cast<size_t>(then)].labelsAfter <= prefix;
            };
            const auto inEnd = [&](int then) {
                return then >= 0 && static_cast<size_t>(then) < spans.size() &&
                       spans[static_cast<size_t>(then)].labelsBefore >= keptCount - suffix;
            };
            const bool copiedAsItStands =
                sameStart == cutSize() && inStart(n) && spans[static_cast<size_t>(n)].firstSegment == sameStart;
            taken = inStart(n) && TakeKept(n, 0, note, n, position, between);
            if (taken && copiedAsItStands) sameStart = cutSize();
            if (!taken)
                taken = takenFromEnd =
                    inEnd(n - noteShift) && TakeKept(n - noteShift, labelShift, note, n, position, between);
        }
        if (!taken && !CutNoteSegments(labels, note, n, position, between)) {
            Forget();
            return nullptr;
        }
        span.endSegment = cutSize();
        span.labelsAfter = position;
        cutSpans.push_back(span);
        cutNotes.push_back(note);
        // Once a note of the unchanged end takes the last cut's segments from the end,
        // every note after it does, each as the last cut's note as far from the end; with
        // nothing added or taken out, so does every note after one that takes them from
        // the start, where the notes after it lie in the unchanged start or end.
        const bool restTaken =
            takenFromEnd || (taken && reuses && noteShift == 0 && labelShift == 0 &&
                             (spans.back().labelsAfter <= prefix ||
                              (static_cast<size_t>(n + 1) < spans.size() &&
                               spans[static_cast<size_t>(n + 1)].labelsBefore >= keptCount - suffix)));
        if (restTaken && static_cast<size_t>(count - 1 - n) <= sameAtEnd) {
            notesKeptFrom = static_cast<size_t>(n + 1 - noteShift);
            tailKept = true;
            if (notesKeptFrom < spans.size()) {
                tailShift = static_cast<std::ptrdiff_t>(cutSize()) -
                            static_cast<std::ptrdiff_t>(spans[notesKeptFrom].firstSegment);
                tailFirst = spans[notesKeptFrom].firstSegment;
                tailEnd = spans.back().endSegment;
            }
            if (tailEnd == segments->size()) sameEnd = tailEnd - tailFirst;
            break;
        }
    }
    std::shared_ptr<std::vector<PhonemeSegment>> cut;
    if (reuses) {
        const size_t seed = keptStart > 0 ? 1 : 0;
        const Made made{keptStart, between.size() - seed, tailFirst, tailEnd, 5 * static_cast<int>(labelShift),
                        noteShift};
        // The cut's labels are the last one's but for those it cut anew and those it dropped.
        const auto sumOf = [](const std::vector<PhonemeSegment>& list, size_t first, size_t end) {
            int64_t sum = 0;
            for (size_t k = first; k < std::min(end, list.size()); ++k) sum += LabelBytes(list[k]);
            return sum;
        };
        const std::vector<PhonemeSegment>& last = *segments;
        const int64_t cutBytes = labelBytes - sumOf(last, keptStart, tailFirst) - sumOf(last, tailEnd, last.size()) +
                                 sumOf(between, seed, between.size());
        cut = LastCutToWriteOver();
        WriteBetween(*cut, keptStart, tailFirst,
                     std::make_move_iterator(between.begin() + static_cast<std::ptrdiff_t>(seed)),
                     std::make_move_iterator(between.end()));
        ShiftTail(*cut, made);
        spare = std::move(own);
        spareMade = made;
        cutFrom = segments;
        cutSpan = {sameStart, sameEnd};
        cutFromOutOfOrder = outOfOrder;
        outOfOrder = OutOfOrder(last, outOfOrder, *cut, cutSpan);
        noteOrderBreaks = NoteOrderBreaks(last, noteOrderBreaks, *cut, cutSpan);
        labelBytes = cutBytes;
    } else {
        cut = std::make_shared<std::vector<PhonemeSegment>>(std::move(between));
        labelBytes = LabelBytes(*cut);
        outOfOrder = OutOfOrder(*cut);
        noteOrderBreaks = NoteOrderBreaks(*cut);
        spare.reset();
        cutFrom.reset();
    }
    held = true;
    changes.Clear();
    ReplaceBetween(keptLabels, labels, prefix, suffix);
    keptLabelsRevision = labelsRevision;
    own = cut;
    segments = cut;
    if (reuses) {
        SpliceBetween(keptNotes, notesKeptAtStart, std::min(notesKeptFrom, keptNotes.size()), cutNotes);
        const size_t spansKeptFrom = tailKept ? std::min(notesKeptFrom, spans.size()) : spans.size();
        ShiftKeptEnd(spansKeptFrom, tailShift, labelShift);
        SpliceBetween(spans, std::min(notesKeptAtStart, spansKeptFrom), spansKeptFrom, cutSpans);
    } else {
        keptNotes = std::move(cutNotes);
        spans = std::move(cutSpans);
    }
    return segments;
}

}  // namespace cantelo
