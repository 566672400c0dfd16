#include "app/songedits/PhonemeSegments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <tuple>
#include <utility>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/RangeEvents.h"

namespace cantelo {

namespace {

// Offsets smaller than this (in ticks) are no user adjustment.
constexpr double kUnadjusted = 0.005;

// std::lower_bound over [first, last) begun at `hint`, the answer of the search before:
// steps doubling from there, so a search landing near the last one costs the distance
// covered rather than the whole range.
template <typename It, typename T, typename Less>
It LowerBoundFrom(It first, It hint, It last, const T& value, Less less) {
    if (hint != first && !less(*std::prev(hint), value)) return std::lower_bound(first, hint, value, less);
    It low = hint;
    std::ptrdiff_t step = 1;
    while (last - low > step) {
        const It probe = low + step;
        if (!less(*probe, value)) return std::lower_bound(low, probe, value, less);
        low = probe + 1;
        step *= 2;
    }
    return std::lower_bound(low, last, value, less);
}

}  // namespace

bool CutNoteSegments(const std::vector<std::string>& labels, const juce::ValueTree& note, int noteIndex,
                     size_t& position, std::vector<PhonemeSegment>& segments) {
    const int clock = note[ScoreIds::Clock];
    if (clock < 0) return true;
    std::vector<std::string> tokens = SplitPhonemeTokensUtf8(note[ScoreIds::Phoneme].toString());
    if (tokens.empty()) return true;
    size_t firstFound = 0;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const std::string& token = tokens[t];
        const size_t searchStart = position;
        size_t found = searchStart;
        while (found < labels.size() && labels[found] != token) ++found;
        if (found == labels.size()) return false;
        if (t == 0) {
            firstFound = found;
            if (found > searchStart) {
                PhonemeSegment gap;
                gap.start = segments.empty() ? 0 : segments.back().start + segments.back().length;
                gap.length = std::max(0, clock - gap.start);
                gap.phonemes = std::vector<std::string>(labels.begin() + static_cast<std::ptrdiff_t>(searchStart),
                                                        labels.begin() + static_cast<std::ptrdiff_t>(found));
                gap.first = RangeEvents::kTimingValuesPerPhoneme * static_cast<int>(searchStart);
                gap.end = RangeEvents::kTimingValuesPerPhoneme * static_cast<int>(found);
                gap.gap = true;
                segments.push_back(std::move(gap));
            }
        }
        position = found + 1;
    }
    PhonemeSegment segment;
    segment.start = clock;
    segment.length = note[ScoreIds::Duration];
    segment.phonemes = std::move(tokens);
    segment.first = RangeEvents::kTimingValuesPerPhoneme * static_cast<int>(firstFound);
    segment.end = std::max(segment.first, RangeEvents::kTimingValuesPerPhoneme * static_cast<int>(position));
    segment.noteIndex = noteIndex;
    segments.push_back(std::move(segment));
    return true;
}

int64_t LabelBytes(const PhonemeSegment& segment) {
    auto bytes = static_cast<int64_t>(sizeof(std::string) * segment.phonemes.capacity());
    for (const std::string& phoneme : segment.phonemes)
        if (phoneme.capacity() >= sizeof(std::string)) bytes += static_cast<int64_t>(phoneme.capacity()) + 1;
    return bytes;
}

int64_t LabelBytes(const std::vector<PhonemeSegment>& segments) {
    int64_t bytes = 0;
    for (const PhonemeSegment& segment : segments) bytes += LabelBytes(segment);
    return bytes;
}

bool BuildPhonemeSegments(const std::vector<std::string>& labels, const NoteTrack& notes,
                          std::vector<PhonemeSegment>& segments) {
    segments.clear();
    if (labels.empty()) return true;
    size_t position = 0;
    for (int n = 0; n < notes.GetNumEvents(); ++n)
        if (!CutNoteSegments(labels, notes.tree.getChild(n), n, position, segments)) return false;
    return true;
}

namespace {

// The old segments indexed so that each new segment finds its old one without a scan of
// the old list: a gap takes the first old gap of its start and length that comes before
// the first old segment starting after it, a note the first old note segment of its
// origin.
class OldSegmentIndex {
public:
    OldSegmentIndex(const std::vector<PhonemeSegment>& oldSegments) : old(oldSegments) {  // NOLINT: held while matching
        latestStarts.reserve(old.size());
        gaps.reserve(old.size() / 2 + 1);
        // A cut has a note for about every other segment.
        firstOfNote.assign(old.size() / 2 + 1, -1);
        for (size_t o = 0; o < old.size(); ++o) {
            const PhonemeSegment& segment = old[o];
            latestStarts.push_back(latestStarts.empty() ? segment.start : std::max(latestStarts.back(), segment.start));
            if (segment.gap) {
                gaps.push_back({segment.start, segment.length, static_cast<int>(o)});
            } else if (segment.noteIndex >= 0) {
                const auto note = static_cast<size_t>(segment.noteIndex);
                if (note >= firstOfNote.size()) firstOfNote.resize(std::max(note + 1, 2 * firstOfNote.size()), -1);
                if (firstOfNote[note] < 0) firstOfNote[note] = static_cast<int>(o);
            }
        }
        // A song's gaps mostly come in order already, and so do the new ones: each search
        // begins where the one before ended.
        if (!std::is_sorted(gaps.begin(), gaps.end())) std::sort(gaps.begin(), gaps.end());
        gapHint = gaps.begin();
        startHint = latestStarts.begin();
    }

    template <typename Origins>
    int Find(const PhonemeSegment& segment, const Origins& noteOrigins) {
        if (segment.gap) {
            const auto gapLess = [](const OldGap& a, const OldGap& b) { return a < b; };
            const auto found = gapHint =
                LowerBoundFrom(gaps.begin(), gapHint, gaps.end(), OldGap{segment.start, segment.length, -1}, gapLess);
            if (found == gaps.end() || found->start != segment.start || found->length != segment.length) return -1;
            const auto startsBy = [](int latest, int start) { return latest <= start; };
            const auto startsAfter = startHint =
                LowerBoundFrom(latestStarts.begin(), startHint, latestStarts.end(), segment.start, startsBy);
            return found->index < startsAfter - latestStarts.begin() ? found->index : -1;
        }
        const int j = segment.noteIndex;
        if (j < 0 || static_cast<size_t>(j) >= noteOrigins.size()) return -1;
        const int k = noteOrigins[static_cast<size_t>(j)];
        if (k < 0 || static_cast<size_t>(k) >= firstOfNote.size() || firstOfNote[static_cast<size_t>(k)] < 0) return -1;
        const int o = firstOfNote[static_cast<size_t>(k)];
        const PhonemeSegment& match = old[static_cast<size_t>(o)];
        return match.length == segment.length && match.phonemes == segment.phonemes ? o : -1;
    }

private:
    // The old gaps by start and length, each key's first gap first.
    struct OldGap {
        int start;
        int length;
        int index;
        bool operator<(const OldGap& other) const {
            return std::tie(start, length, index) < std::tie(other.start, other.length, other.index);
        }
    };

    const std::vector<PhonemeSegment>& old;
    std::vector<int> latestStarts;
    std::vector<OldGap> gaps;
    std::vector<int> firstOfNote;
    std::vector<OldGap>::iterator gapHint;
    std::vector<int>::iterator startHint;
};

}  // namespace

void MatchPhonemeSegments(const std::vector<PhonemeSegment>& oldSegments,
                          const std::vector<PhonemeSegment>& newSegments, const std::vector<int>& noteOrigins,
                          std::vector<int>& matches) {
    matches.assign(newSegments.size(), -1);
    OldSegmentIndex index(oldSegments);
    for (size_t n = 0; n < newSegments.size(); ++n) matches[n] = index.Find(newSegments[n], noteOrigins);
}

namespace {

// A segment of the unchanged start or end continues the old segment it was copied from
// when the whole match would find that one: a note whose origin is the old segment's
// note, a gap when every old segment before its copy starts before it (no earlier gap
// of its start, and none starting after it ends the search first). The segments between
// look theirs up as the whole match does, in what a cut's order gives: a note's segment
// by a search of the notes' indices (one segment each, in order, a gap always before a
// note's), a gap by the walk the whole match's search stands for (the first old gap of
// its start and length, unless an old segment starting after it comes first), begun
// past the unchanged start where every segment of it starts before the gap. The latest
// start of the old segments before each one is followed along the walk over the
// unchanged ends; only a gap that walk cannot settle in a few steps has the old
// segments' latest starts listed for it.
//
// Where the caller has shown every copied segment to continue the one it was copied from
// (copiesKnown), the copies are matched so without a look, and the latest start before
// the unchanged start is that of its last segment.
// With onlyBetween, the copies' matches are not written: matches holds those of the
// segments between the copied ends.
template <typename Origins>
void MatchSpanned(const std::vector<PhonemeSegment>& oldSegments, const std::vector<PhonemeSegment>& newSegments,
                  const Origins& noteOrigins, const SegmentsSpan& span, std::vector<int>& matches, bool* copiesAsCopied,
                  bool copiesKnown, bool onlyBetween = false) {
    const size_t oldCount = oldSegments.size();
    const size_t newCount = newSegments.size();
    if (copiesAsCopied != nullptr) *copiesAsCopied = false;
    if (!copiesKnown) matches.assign(newCount, -1);
    std::vector<int> latestStarts;
    std::unique_ptr<OldSegmentIndex> index;
    const auto sameGap = [](const PhonemeSegment& old, const PhonemeSegment& segment) {
        return old.gap && old.start == segment.start && old.length == segment.length;
    };
    // The latest start of the old segments up to o, from `latest`, that of those before it.
    const auto latestStartWith = [&](int latest, size_t o) {
        return o == 0 ? oldSegments[0].start : std::max(latest, oldSegments[o].start);
    };
    const auto lookUpGapListed = [&](size_t n) {
        if (latestStarts.empty()) {
            latestStarts.reserve(oldCount);
            for (const PhonemeSegment& old : oldSegments)
                latestStarts.push_back(latestStarts.empty() ? old.start : std::max(latestStarts.back(), old.start));
        }
        const PhonemeSegment& segment = newSegments[n];
        const auto from = std::lower_bound(latestStarts.begin(), latestStarts.end(), segment.start);
        const auto to = std::upper_bound(from, latestStarts.end(), segment.start);
        constexpr std::ptrdiff_t kFewStarts = 64;
        if (to - from > kFewStarts) {
            if (index == nullptr) index = std::make_unique<OldSegmentIndex>(oldSegments);
            return index->Find(segment, noteOrigins);
        }
        for (auto o = static_cast<size_t>(from - latestStarts.begin());
             o < static_cast<size_t>(to - latestStarts.begin()); ++o) {
            const PhonemeSegment& old = oldSegments[o];
            if (sameGap(old, segment)) return static_cast<int>(o);
        }
        return -1;
    };
    // The latest start of the old segments before span.sameStart, while it is known.
    bool startKnown = false;
    int latestOfStart = 0;
    const auto lookUpGap = [&](size_t n) {
        const PhonemeSegment& segment = newSegments[n];
        if (startKnown && (span.sameStart == 0 || latestOfStart < segment.start)) {
            constexpr size_t kFewSteps = 64;
            const size_t last = std::min(oldCount, span.sameStart + kFewSteps);
            for (size_t o = span.sameStart; o < last; ++o) {
                const PhonemeSegment& old = oldSegments[o];
                if (old.start > segment.start) return -1;
                if (sameGap(old, segment)) return static_cast<int>(o);
            }
            if (last == oldCount) return -1;
        }
        return lookUpGapListed(n);
    };
    const auto lookUpNote = [&](size_t n) {
        const PhonemeSegment& segment = newSegments[n];
        const int j = segment.noteIndex;
        if (j < 0 || static_cast<size_t>(j) >= noteOrigins.size()) return -1;
        const int k = noteOrigins[static_cast<size_t>(j)];
        if (k < 0) return -1;
        // A gap goes by the note after it.
        size_t low = 0;
        size_t high = oldCount;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            const size_t note = oldSegments[middle].gap ? middle + 1 : middle;
            if (note < oldCount && oldSegments[note].noteIndex < k)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < oldCount && oldSegments[low].gap) ++low;
        if (low >= oldCount || oldSegments[low].gap || oldSegments[low].noteIndex != k) return -1;
        const PhonemeSegment& old = oldSegments[low];
        return old.length == segment.length && old.phonemes == segment.phonemes ? static_cast<int>(low) : -1;
    };
    const auto lookUp = [&](size_t n) { return newSegments[n].gap ? lookUpGap(n) : lookUpNote(n); };
    // `latest`: the latest start of the old segments before o.
    const auto copied = [&](size_t n, size_t o, int latest) {
        const PhonemeSegment& segment = newSegments[n];
        if (segment.gap) return o == 0 || latest < segment.start ? static_cast<int>(o) : lookUp(n);
        const int j = segment.noteIndex;
        if (j < 0 || static_cast<size_t>(j) >= noteOrigins.size()) return -1;
        return noteOrigins[static_cast<size_t>(j)] == oldSegments[o].noteIndex ? static_cast<int>(o) : lookUp(n);
    };
    if (copiesKnown) {
        latestOfStart = span.sameStart == 0 ? 0 : oldSegments[span.sameStart - 1].start;
        startKnown = true;
        const size_t endFrom = newCount - span.sameEnd;
        if (onlyBetween) {
            matches.assign(endFrom - span.sameStart, -1);
            for (size_t n = span.sameStart; n < endFrom; ++n) matches[n - span.sameStart] = lookUp(n);
        } else {
            std::vector<int> between;
            between.reserve(endFrom - span.sameStart);
            for (size_t n = span.sameStart; n < endFrom; ++n) between.push_back(lookUp(n));
            matches = WholeMatches(between, span, oldCount, newCount);
        }
        if (copiesAsCopied != nullptr) *copiesAsCopied = true;
        return;
    }
    bool asCopied = true;
    int latest = 0;
    for (size_t o = 0; o < span.sameStart; ++o) {
        matches[o] = copied(o, o, latest);
        asCopied = asCopied && matches[o] == static_cast<int>(o);
        latest = latestStartWith(latest, o);
    }
    latestOfStart = latest;
    startKnown = true;
    const size_t endFrom = newCount - span.sameEnd;
    for (size_t n = span.sameStart; n < endFrom; ++n) matches[n] = lookUp(n);
    const size_t oldEndFrom = oldCount - span.sameEnd;
    for (size_t o = span.sameStart; o < oldEndFrom; ++o) latest = latestStartWith(latest, o);
    for (size_t o = oldEndFrom; o < oldCount; ++o) {
        const size_t n = o - oldEndFrom + endFrom;
        matches[n] = copied(n, o, latest);
        asCopied = asCopied && matches[n] == static_cast<int>(o);
        latest = latestStartWith(latest, o);
    }
    if (copiesAsCopied != nullptr) *copiesAsCopied = asCopied;
}

}  // namespace

void MatchPhonemeSegments(const std::vector<PhonemeSegment>& oldSegments,
                          const std::vector<PhonemeSegment>& newSegments, const std::vector<int>& noteOrigins,
                          const SegmentsSpan& span, std::vector<int>& matches, bool* copiesAsCopied) {
    if (span.sameStart + span.sameEnd > std::min(oldSegments.size(), newSegments.size())) {
        if (copiesAsCopied != nullptr) *copiesAsCopied = false;
        return MatchPhonemeSegments(oldSegments, newSegments, noteOrigins, matches);
    }
    MatchSpanned(oldSegments, newSegments, noteOrigins, span, matches, copiesAsCopied, false);
}

namespace {

bool OutOfOrderAt(const std::vector<PhonemeSegment>& segments, size_t k) {
    const PhonemeSegment& segment = segments[k];
    const int before = segments[k - 1].start;
    return segment.start < before || (segment.gap && segment.start <= before);
}

// The first note segment met walking down (or up) from k, while below end.
const PhonemeSegment* NoteSegmentFrom(const std::vector<PhonemeSegment>& segments, size_t k, size_t end, bool down) {
    while (k < end) {
        if (!segments[k].gap) return &segments[k];
        if (down && k == 0) return nullptr;
        k = down ? k - 1 : k + 1;
    }
    return nullptr;
}

}  // namespace

size_t OutOfOrder(const std::vector<PhonemeSegment>& segments) {
    size_t count = 0;
    for (size_t k = 1; k < segments.size(); ++k) count += OutOfOrderAt(segments, k) ? 1 : 0;
    return count;
}

size_t OutOfOrder(const std::vector<PhonemeSegment>& oldSegments, size_t oldOutOfOrder,
                  const std::vector<PhonemeSegment>& newSegments, const SegmentsSpan& span) {
    const size_t oldCount = oldSegments.size();
    const size_t newCount = newSegments.size();
    if (span.sameStart + span.sameEnd > std::min(oldCount, newCount)) return OutOfOrder(newSegments);
    // Neighbours both in the unchanged start, or both in the unchanged end, stand as they
    // stood: only those from the unchanged start's last on to the unchanged end's first
    // are looked at, in either cut.
    const auto within = [&span](const std::vector<PhonemeSegment>& segments) {
        size_t count = 0;
        const size_t last = std::min(segments.size() - 1, segments.size() - span.sameEnd);
        for (size_t k = std::max<size_t>(1, span.sameStart); k <= last; ++k) count += OutOfOrderAt(segments, k) ? 1 : 0;
        return count;
    };
    if (newCount == 0) return 0;
    const size_t dropped = oldCount == 0 ? 0 : within(oldSegments);
    return oldOutOfOrder - dropped + within(newSegments);
}

// With the old cut in order, a copied gap has no earlier gap like it that the whole match
// would find, and every old segment before it starts before it. A copied note's segment
// continues the one it was copied from where its note's origin is that one's note: notes
// of the unchanged start keep their indices, and those of the unchanged end moved along
// by as many notes as the origins' kept end did.
void MatchPhonemeSegments(const std::vector<PhonemeSegment>& oldSegments,
                          const std::vector<PhonemeSegment>& newSegments, const NoteOrigins& noteOrigins,
                          const SegmentsSpan& span, bool oldInOrder, std::vector<int>& matches, bool* copiesAsCopied,
                          bool* onlyBetween) {
    const size_t oldCount = oldSegments.size();
    const size_t newCount = newSegments.size();
    if (onlyBetween != nullptr) *onlyBetween = false;
    if (span.sameStart + span.sameEnd > std::min(oldCount, newCount)) {
        if (copiesAsCopied != nullptr) *copiesAsCopied = false;
        return MatchPhonemeSegments(oldSegments, newSegments, noteOrigins.Whole(), matches);
    }
    bool known = oldInOrder;
    if (known && span.sameStart > 0) {
        const PhonemeSegment* last = NoteSegmentFrom(newSegments, span.sameStart - 1, span.sameStart, true);
        const PhonemeSegment* lastOld = NoteSegmentFrom(oldSegments, span.sameStart - 1, span.sameStart, true);
        known = (last == nullptr) == (lastOld == nullptr) &&
                (last == nullptr || (last->noteIndex >= 0 && last->noteIndex == lastOld->noteIndex &&
                                     static_cast<size_t>(last->noteIndex) < noteOrigins.KeptBefore() &&
                                     static_cast<size_t>(last->noteIndex) < noteOrigins.size()));
    }
    if (known && span.sameEnd > 0) {
        const size_t endFrom = newCount - span.sameEnd;
        const size_t oldEndFrom = oldCount - span.sameEnd;
        for (const bool down : {false, true}) {
            const size_t from = down ? newCount - 1 : endFrom;
            const PhonemeSegment* segment = NoteSegmentFrom(newSegments, from, newCount, down);
            const PhonemeSegment* old = NoteSegmentFrom(oldSegments, from - endFrom + oldEndFrom, oldCount, down);
            if (segment != nullptr && down && segment < &newSegments[endFrom]) segment = nullptr;
            if (old != nullptr && down && old < &oldSegments[oldEndFrom]) old = nullptr;
            known = known && (segment == nullptr) == (old == nullptr) &&
                    (segment == nullptr || (segment->noteIndex >= 0 && old->noteIndex >= 0 &&
                                            static_cast<size_t>(segment->noteIndex) >= noteOrigins.KeptFrom() &&
                                            static_cast<size_t>(segment->noteIndex) < noteOrigins.size() &&
                                            segment->noteIndex - old->noteIndex == noteOrigins.Shift()));
        }
    }
    if (onlyBetween != nullptr) *onlyBetween = known;
    MatchSpanned(oldSegments, newSegments, noteOrigins, span, matches, copiesAsCopied, known, onlyBetween != nullptr);
}

std::vector<int> WholeMatches(const std::vector<int>& between, const SegmentsSpan& span, size_t oldCount,
                              size_t newCount) {
    std::vector<int> matches(newCount, -1);
    const size_t endFrom = newCount - span.sameEnd;
    const size_t oldEndFrom = oldCount - span.sameEnd;
    for (size_t n = 0; n < span.sameStart && n < newCount; ++n) matches[n] = static_cast<int>(n);
    for (size_t n = span.sameStart; n < endFrom && n - span.sameStart < between.size(); ++n)
        matches[n] = between[n - span.sameStart];
    for (size_t n = endFrom; n < newCount; ++n) matches[n] = static_cast<int>(n - endFrom + oldEndFrom);
    return matches;
}

namespace {

bool CountChanged(const std::vector<PhonemeSegment>& oldSegments, const PhonemeSegment& segment, int match) {
    if (match < 0 || static_cast<size_t>(match) >= oldSegments.size()) return false;
    const PhonemeSegment& old = oldSegments[static_cast<size_t>(match)];
    return old.end - old.first != segment.end - segment.first;
}

}  // namespace

bool AnyCountChanged(const std::vector<PhonemeSegment>& oldSegments, const std::vector<PhonemeSegment>& newSegments,
                     const std::vector<int>& matches) {
    for (size_t n = 0; n < newSegments.size() && n < matches.size(); ++n)
        if (CountChanged(oldSegments, newSegments[n], matches[n])) return true;
    return false;
}

bool AnyCountChanged(const std::vector<PhonemeSegment>& oldSegments, const std::vector<PhonemeSegment>& newSegments,
                     const std::vector<int>& matches, const SegmentsSpan& span, bool copiesAsCopied) {
    const size_t oldCount = oldSegments.size();
    const size_t newCount = newSegments.size();
    if (span.sameStart + span.sameEnd > std::min(oldCount, newCount) || matches.size() != newCount)
        return AnyCountChanged(oldSegments, newSegments, matches);
    const size_t endFrom = newCount - span.sameEnd;
    if (copiesAsCopied) {
        for (size_t n = span.sameStart; n < endFrom; ++n)
            if (CountChanged(oldSegments, newSegments[n], matches[n])) return true;
        return false;
    }
    const auto changedFrom = [&](size_t n, size_t copiedFrom) {
        const int match = matches[n];
        return match != static_cast<int>(copiedFrom) && CountChanged(oldSegments, newSegments[n], match);
    };
    for (size_t n = 0; n < span.sameStart; ++n)
        if (changedFrom(n, n)) return true;
    for (size_t n = span.sameStart; n < endFrom; ++n)
        if (CountChanged(oldSegments, newSegments[n], matches[n])) return true;
    for (size_t n = endFrom; n < newCount; ++n)
        if (changedFrom(n, n - endFrom + (oldCount - span.sameEnd))) return true;
    return false;
}

bool AnyCountChangedBetween(const std::vector<PhonemeSegment>& oldSegments,
                            const std::vector<PhonemeSegment>& newSegments, const std::vector<int>& between,
                            const SegmentsSpan& span) {
    const size_t endFrom = newSegments.size() - std::min(span.sameEnd, newSegments.size());
    for (size_t n = span.sameStart; n < endFrom && n - span.sameStart < between.size(); ++n)
        if (CountChanged(oldSegments, newSegments[n], between[n - span.sameStart])) return true;
    return false;
}

void CarryOverTiming(const PhonemeSegment& oldSegment, const PhonemeSegment& newSegment,
                     const std::vector<double>& savedTicks, const std::vector<double>& newDefaultTicks,
                     const std::vector<double>& offsets, std::vector<double>& newOffsets) {
    const PhonemeSegment& o = oldSegment;
    const PhonemeSegment& n = newSegment;
    if (o.first < 0 || n.first < 0 || o.end <= o.first || n.end <= n.first) return;
    if (static_cast<size_t>(o.end) > offsets.size() || static_cast<size_t>(n.end) > newOffsets.size()) return;
    if (savedTicks.size() != offsets.size() || newDefaultTicks.size() != newOffsets.size()) return;

    if (o.end - o.first == n.end - n.first) {
        const bool sameStart = o.start == n.start;
        for (int j = o.first, i = n.first; j < o.end; ++j, ++i) {
            const double offset = offsets[static_cast<size_t>(j)];
            if (std::abs(offset) < kUnadjusted) continue;
            newOffsets[static_cast<size_t>(i)] =
                sameStart ? savedTicks[static_cast<size_t>(j)] - newDefaultTicks[static_cast<size_t>(i)] : offset;
        }
        return;
    }
    StretchTiming(o, n, savedTicks, newDefaultTicks, newOffsets);
}

void StretchTiming(const PhonemeSegment& oldSegment, const PhonemeSegment& newSegment,
                   const std::vector<double>& savedTicks, const std::vector<double>& newDefaultTicks,
                   std::vector<double>& newOffsets) {
    const PhonemeSegment& o = oldSegment;
    const PhonemeSegment& n = newSegment;
    if (o.first < 0 || n.first < 0 || o.end <= o.first || n.end <= n.first) return;
    if (static_cast<size_t>(o.end) > savedTicks.size() || static_cast<size_t>(n.end) > newOffsets.size()) return;
    if (newDefaultTicks.size() != newOffsets.size()) return;
    const auto tickAt = [](const std::vector<double>& ticks, int index) {
        return index < 0 ? 0.0 : ticks[static_cast<size_t>(index)];
    };
    const double c = tickAt(savedTicks, o.end - 1);
    const double d = tickAt(savedTicks, o.first - 1);
    const double e = tickAt(newDefaultTicks, n.end - 1) - tickAt(newDefaultTicks, n.first - 1);
    if (e == 0.0) return;
    const double scale = (c - d) / e - 1.0;
    for (int i = n.first; i < n.end; ++i)
        newOffsets[static_cast<size_t>(i)] =
            (newDefaultTicks[static_cast<size_t>(i)] - tickAt(newDefaultTicks, i - 1)) * scale;
}

}  // namespace cantelo
