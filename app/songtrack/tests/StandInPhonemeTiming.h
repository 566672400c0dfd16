#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ReplaceBetween.h"
#include "app/common/ScoreIds.h"
#include "app/document/PhonemeReadingChange.h"
#include "app/document/Score.h"
#include "app/songtrack/tests/FollowedNoteSpans.h"

namespace cantelo {

// The stand-in engine's own timing of analysed phonemes, five equal states per phoneme.
// Without a score every phoneme lasts 0.1 s. With one, phonemes are taken in groups:
// runs that end at a last-in-note position share their note's time evenly, runs of
// silences (a long rest is analysed as several) share the rest up to the next note. A
// group never starts before the one before it ends.
//
// As the engine keeps what it worked out of the analysis before where the new one is the
// same, the last timing is kept and changed in place: the groups before the first phoneme
// or note that differ from the last analysis, and those from the point after the change
// where the walk meets a group of the last analysis again (the same phonemes and notes
// from there to the end, reached at the same time), stay as they are. Where the reading
// tells which phonemes changed, and the notes are followed, only the changed span is
// looked at; otherwise the lists are compared whole. A timing made with keeping switched
// off is the same to the last bit.
class StandInPhonemeTiming {
public:
    bool keeps = true;

    void Forget() { held = false; }

    // The timing of the phonemes with their places in note; change, where known, tells
    // how they differ from those of the last make.
    const std::vector<double>& Make(const std::vector<std::string>& phonemes, const std::vector<uint64_t>& positions,
                                    const Score* score, const PhonemeReadingChange& change = {}) {
        if (score == nullptr) {
            held = false;
            lastSplice = {};
            timing.clear();
            timing.reserve(kStates * phonemes.size());
            for (size_t k = 0; k < phonemes.size(); ++k) AddStates(0.1 * k, 0.1 * (k + 1), timing);
            return timing;
        }
        const TempoTrack& tempo = *score->tempoTrack;
        std::vector<std::pair<int, int>> wholeNotes;
        const std::vector<std::pair<int, int>>* notes = &wholeNotes;
        if (keeps) {
            notes = &followedNotes.Read(score->noteTrack);
        } else {
            const NoteTrack& track = score->noteTrack;
            wholeNotes.reserve(static_cast<size_t>(track.GetNumEvents()));
            for (int n = 0; n < track.GetNumEvents(); ++n) {
                const juce::ValueTree note = track.tree.getChild(n);
                wholeNotes.emplace_back(static_cast<int>(note[ScoreIds::Clock]),
                                        static_cast<int>(note[ScoreIds::Duration]));
            }
        }
        const bool reuses = keeps && held && keptScore == score && keptRevision == tempo.GetMapRevision() &&
                            positions.size() == phonemes.size() && keptPositions.size() == keptSilent.size() &&
                            timing.size() == kStates * keptSilent.size();
        const size_t keptCount = keptSilent.size();
        Same samePhonemes;
        Same sameNotes;
        if (reuses) {
            const FollowedNoteSpans::Change& notesChanged = followedNotes.LastChange();
            sameNotes = Around(notesChanged.first, notesChanged.before, notesChanged.after, notes->size());
        }
        // The walk reads of a phoneme only whether it is a silence.
        if (reuses && change.known && change.first + change.before <= keptCount &&
            keptCount - change.before + change.after == phonemes.size()) {
            samePhonemes = Around(change.first, change.before, change.after, phonemes.size());
            std::vector<bool> silent(change.after);
            for (size_t k = 0; k < change.after; ++k) silent[k] = IsSilence(phonemes[change.first + k]);
            const auto from = positions.begin() + static_cast<std::ptrdiff_t>(change.first);
            WriteBetween(keptSilent, change.first, change.first + change.before, silent.begin(), silent.end());
            WriteBetween(keptPositions, change.first, change.first + change.before, from,
                         from + static_cast<std::ptrdiff_t>(change.after));
        } else {
            std::vector<bool> silent(phonemes.size());
            for (size_t k = 0; k < phonemes.size(); ++k) silent[k] = IsSilence(phonemes[k]);
            if (reuses) samePhonemes = Differing(silent, positions);
            keptSilent = std::move(silent);
            keptPositions = positions;
        }
        const std::ptrdiff_t phonemeShift = samePhonemes.shift;
        const std::ptrdiff_t noteShift = sameNotes.shift;

        // The walk starts at the first group that read a changed phoneme or note (a group's
        // end is found by reading the phoneme after it too); the groups before stay.
        size_t startGroup = 0;
        size_t k = 0;
        int note = 0;
        double time = 0.0;
        if (reuses) {
            size_t low = 0, high = keptGroups.size();
            while (low < high) {
                const size_t middle = low + (high - low) / 2;
                const size_t end = middle + 1 < keptGroups.size() ? keptGroups[middle + 1].first : keptCount;
                if (end < samePhonemes.before && static_cast<size_t>(keptGroups[middle].note) < sameNotes.before)
                    low = middle + 1;
                else
                    high = middle;
            }
            startGroup = low;
            if (startGroup < keptGroups.size()) {
                k = keptGroups[startGroup].first;
                note = keptGroups[startGroup].note;
                time = keptGroups[startGroup].time;
            }
        }
        const size_t startPhoneme = k;
        const size_t sameFromPhoneme = samePhonemes.from;
        const size_t sameFromNote = sameNotes.from;
        // Where the walk meets the last timing again: the kept group and its first phoneme.
        size_t metGroup = reuses ? keptGroups.size() : 0;
        size_t metPhoneme = reuses ? keptCount : 0;
        std::vector<Group> walked;
        std::vector<double> walkedTiming;
        while (k < phonemes.size()) {
            if (reuses && k >= sameFromPhoneme && static_cast<size_t>(note) >= sameFromNote &&
                MeetsKept(k, note, time, phonemeShift, noteShift, metGroup)) {
                metPhoneme = keptGroups[metGroup].first;
                break;
            }
            walked.push_back({k, note, time});
            size_t end = k + 1;
            if (keptSilent[k]) {
                while (end < phonemes.size() && keptSilent[end]) ++end;
            } else {
                end = k;
                while (end < phonemes.size()) {
                    const uint64_t position = end < positions.size() ? positions[end] : 3;
                    ++end;
                    if (position == 2 || position == 3) break;
                }
            }
            double groupEnd = time + kTrailingSilence;
            if (keptSilent[k]) {
                if (static_cast<size_t>(note) < notes->size())
                    groupEnd = tempo.ClockToSeconds((*notes)[static_cast<size_t>(note)].first);
            } else if (static_cast<size_t>(note) < notes->size()) {
                const auto [clock, duration] = (*notes)[static_cast<size_t>(note++)];
                time = std::max(time, tempo.ClockToSeconds(clock));
                groupEnd = tempo.ClockToSeconds(clock + duration);
            }
            if (groupEnd <= time) groupEnd = time + 0.05;
            const double step = (groupEnd - time) / static_cast<double>(end - k);
            for (size_t i = k; i < end; ++i) AddStates(time + step * (i - k), time + step * (i - k + 1), walkedTiming);
            time = groupEnd;
            k = end;
        }
        if (!reuses) {
            keptGroups.clear();
            timing.clear();
        }
        const size_t groupsAfter = startGroup + walked.size();
        SpliceBetween(keptGroups, startGroup, metGroup, walked);
        if (phonemeShift != 0 || noteShift != 0) {
            for (size_t g = groupsAfter; g < keptGroups.size(); ++g) {
                keptGroups[g].first =
                    static_cast<size_t>(static_cast<std::ptrdiff_t>(keptGroups[g].first) + phonemeShift);
                keptGroups[g].note = static_cast<int>(keptGroups[g].note + noteShift);
            }
        }
        lastSplice = {reuses, kStates * startPhoneme, kStates * (metPhoneme - startPhoneme), walkedTiming.size()};
        SpliceBetween(timing, kStates * startPhoneme, kStates * metPhoneme, walkedTiming);

        held = keeps;
        keptScore = score;
        keptRevision = tempo.GetMapRevision();
        return timing;
    }

    static constexpr double kTrailingSilence = 0.5;

    // How the last make changed the timing of the make before: values [first, first +
    // before) of that one were written over by `after` values, the rest kept. Not known
    // where it was made whole.
    struct Splice {
        bool known = false;
        size_t first = 0;
        size_t before = 0;
        size_t after = 0;
    };
    const Splice& LastSplice() const { return lastSplice; }

private:
    static constexpr size_t kStates = 5;

    // Where a group starts: its first phoneme, the note it reads next and the time it may
    // start at.
    struct Group {
        size_t first = 0;
        int note = 0;
        double time = 0.0;
    };
    // What of the new lists is known the same as the last: the elements before `before`,
    // and those from `from` on, which stood `shift` places earlier.
    struct Same {
        size_t before = 0;
        size_t from = std::numeric_limits<size_t>::max();
        std::ptrdiff_t shift = 0;
    };

    // Elements [first, first + before) of the last lists stand as [first, first + after) of
    // the count now; nothing between is no change at all.
    static Same Around(size_t first, size_t before, size_t after, size_t count) {
        if (before == 0 && after == 0) return {count, 0, 0};
        return {first, first + after, static_cast<std::ptrdiff_t>(after) - static_cast<std::ptrdiff_t>(before)};
    }

    static bool IsSilence(const std::string& phoneme) {
        return phoneme.size() == 3 && (phoneme.compare(0, 3, "pau") == 0 || phoneme.compare(0, 3, "sil") == 0);
    }

    static void AddStates(double begin, double end, std::vector<double>& states) {
        for (size_t s = 1; s <= kStates; ++s) states.push_back(begin + (end - begin) * s / 5.0);
    }

    template <typename T>
    static size_t CommonStart(const std::vector<T>& a, const std::vector<T>& b) {
        const size_t shared = std::min(a.size(), b.size());
        size_t n = 0;
        while (n < shared && a[n] == b[n]) ++n;
        return n;
    }
    template <typename T>
    static size_t CommonEnd(const std::vector<T>& a, const std::vector<T>& b) {
        const size_t shared = std::min(a.size(), b.size());
        size_t n = 0;
        while (n < shared && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
        return n;
    }

    // The phonemes the same, as far as the walk reads them, as the last.
    Same Differing(const std::vector<bool>& silent, const std::vector<uint64_t>& positions) const {
        const size_t start = std::min(CommonStart(silent, keptSilent), CommonStart(positions, keptPositions));
        const size_t end = std::min(CommonEnd(silent, keptSilent), CommonEnd(positions, keptPositions));
        return {start, silent.size() - end,
                static_cast<std::ptrdiff_t>(silent.size()) - static_cast<std::ptrdiff_t>(keptSilent.size())};
    }

    // Whether the kept group standing (in the last lists) where phoneme k and note stand
    // now was reached at the same time: everything from there on is then the last.
    bool MeetsKept(size_t k, int note, double time, std::ptrdiff_t phonemeShift, std::ptrdiff_t noteShift,
                   size_t& met) const {
        const std::ptrdiff_t thenFirst = static_cast<std::ptrdiff_t>(k) - phonemeShift;
        const std::ptrdiff_t thenNote = note - noteShift;
        if (thenFirst < 0 || thenNote < 0) return false;
        const auto found = std::lower_bound(keptGroups.begin(), keptGroups.end(), static_cast<size_t>(thenFirst),
                                            [](const Group& g, size_t first) { return g.first < first; });
        if (found == keptGroups.end() || found->first != static_cast<size_t>(thenFirst) || found->note != thenNote ||
            found->time != time)
            return false;
        met = static_cast<size_t>(found - keptGroups.begin());
        return true;
    }

    bool held = false;
    const Score* keptScore = nullptr;
    uint64_t keptRevision = 0;
    std::vector<bool> keptSilent;
    std::vector<uint64_t> keptPositions;
    std::vector<Group> keptGroups;
    std::vector<double> timing;
    Splice lastSplice;
    FollowedNoteSpans followedNotes;
};

}  // namespace cantelo
