#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ScoreIds.h"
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
// same, the last timing is kept: the groups before the first phoneme or note that differ
// from the last analysis, and those from the point after the change where the walk meets
// a group of the last analysis again (the same phonemes and notes from there to the end,
// reached at the same time), are copied rather than worked out again, and the notes are
// read again only where they changed. A timing made with keeping switched off is the
// same to the last bit.
class StandInPhonemeTiming {
public:
    bool keeps = true;

    void Forget() { held = false; }

    std::vector<double> Make(const std::vector<std::string>& phonemes, const std::vector<uint64_t>& positions,
                             const Score* score) {
        std::vector<double> timing;
        timing.reserve(kStates * phonemes.size());
        if (score == nullptr) {
            held = false;
            for (size_t k = 0; k < phonemes.size(); ++k) AddStates(0.1 * k, 0.1 * (k + 1), timing);
            return timing;
        }
        const NoteTrack& track = score->noteTrack;
        const TempoTrack& tempo = *score->tempoTrack;
        std::vector<std::pair<int, int>> notes;
        if (keeps) {
            notes = followedNotes.Read(track);
        } else {
            notes.reserve(static_cast<size_t>(track.GetNumEvents()));
            for (int n = 0; n < track.GetNumEvents(); ++n) {
                const juce::ValueTree note = track.tree.getChild(n);
                notes.emplace_back(static_cast<int>(note[ScoreIds::Clock]),
                                   static_cast<int>(note[ScoreIds::Duration]));
            }
        }
        // The walk reads of a phoneme only whether it is a silence.
        std::vector<bool> silent(phonemes.size());
        for (size_t k = 0; k < phonemes.size(); ++k) silent[k] = IsSilence(phonemes[k]);
        const bool reuses = keeps && held && keptScore == score && keptRevision == tempo.GetMapRevision() &&
                            positions.size() == phonemes.size() && keptPositions.size() == keptSilent.size();
        const size_t samePhonemesBefore = reuses ? SameAtStart(silent, positions) : 0;
        const size_t samePhonemesAfter = reuses ? SameAtEnd(silent, positions) : 0;
        const size_t sameNotesBefore = reuses ? CommonStart(notes, keptNotes) : 0;
        const size_t sameNotesAfter = reuses ? CommonEnd(notes, keptNotes) : 0;
        const std::ptrdiff_t phonemeShift =
            static_cast<std::ptrdiff_t>(phonemes.size()) - static_cast<std::ptrdiff_t>(keptSilent.size());
        const std::ptrdiff_t noteShift =
            static_cast<std::ptrdiff_t>(notes.size()) - static_cast<std::ptrdiff_t>(keptNotes.size());

        std::vector<Group> groups;
        size_t k = 0;
        int note = 0;
        double time = 0.0;
        // The groups in the unchanged start read what they read last time; a group's end is
        // found by reading the phoneme after it too.
        if (reuses) {
            size_t g = 0;
            while (g < keptGroups.size() && GroupEnd(g) < samePhonemesBefore &&
                   static_cast<size_t>(keptGroups[g].note) < sameNotesBefore)
                ++g;
            if (g > 0) {
                groups.assign(keptGroups.begin(), keptGroups.begin() + static_cast<std::ptrdiff_t>(g));
                const size_t copied = keptGroups[g].first;
                timing.assign(keptTiming.begin(), keptTiming.begin() + static_cast<std::ptrdiff_t>(kStates * copied));
                k = copied;
                note = keptGroups[g].note;
                time = keptGroups[g].time;
            }
        }
        while (k < phonemes.size()) {
            if (reuses && TakeKeptEnd(k, note, time, phonemeShift, noteShift, phonemes.size() - samePhonemesAfter,
                                      notes.size() - sameNotesAfter, groups, timing))
                break;
            groups.push_back({k, note, time});
            size_t end = k + 1;
            if (silent[k]) {
                while (end < phonemes.size() && silent[end]) ++end;
            } else {
                end = k;
                while (end < phonemes.size()) {
                    const uint64_t position = end < positions.size() ? positions[end] : 3;
                    ++end;
                    if (position == 2 || position == 3) break;
                }
            }
            double groupEnd = time + kTrailingSilence;
            if (silent[k]) {
                if (static_cast<size_t>(note) < notes.size())
                    groupEnd = tempo.ClockToSeconds(notes[static_cast<size_t>(note)].first);
            } else if (static_cast<size_t>(note) < notes.size()) {
                const auto [clock, duration] = notes[static_cast<size_t>(note++)];
                time = std::max(time, tempo.ClockToSeconds(clock));
                groupEnd = tempo.ClockToSeconds(clock + duration);
            }
            if (groupEnd <= time) groupEnd = time + 0.05;
            const double step = (groupEnd - time) / static_cast<double>(end - k);
            for (size_t i = k; i < end; ++i) AddStates(time + step * (i - k), time + step * (i - k + 1), timing);
            time = groupEnd;
            k = end;
        }
        Keep(std::move(silent), positions, std::move(notes), score, tempo, std::move(groups), timing);
        return timing;
    }

    static constexpr double kTrailingSilence = 0.5;

private:
    static constexpr int kStates = 5;

    // Where a group starts: its first phoneme, the note it reads next and the time it may
    // start at.
    struct Group {
        size_t first = 0;
        int note = 0;
        double time = 0.0;
    };

    static bool IsSilence(const std::string& phoneme) {
        return phoneme.size() == 3 && (phoneme.compare(0, 3, "pau") == 0 || phoneme.compare(0, 3, "sil") == 0);
    }

    static void AddStates(double begin, double end, std::vector<double>& timing) {
        for (int s = 1; s <= kStates; ++s) timing.push_back(begin + (end - begin) * s / 5.0);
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

    size_t SameAtStart(const std::vector<bool>& silent, const std::vector<uint64_t>& positions) const {
        return std::min(CommonStart(silent, keptSilent), CommonStart(positions, keptPositions));
    }
    size_t SameAtEnd(const std::vector<bool>& silent, const std::vector<uint64_t>& positions) const {
        return std::min(CommonEnd(silent, keptSilent), CommonEnd(positions, keptPositions));
    }

    size_t GroupEnd(size_t g) const {
        return g + 1 < keptGroups.size() ? keptGroups[g + 1].first : keptSilent.size();
    }

    // From a group start whose phonemes (as far as the walk reads them) and notes up to the end are the last analysis's,
    // reached at the time the last walk reached that group, everything after is the last.
    bool TakeKeptEnd(size_t k, int note, double time, std::ptrdiff_t phonemeShift, std::ptrdiff_t noteShift,
                     size_t sameFromPhoneme, size_t sameFromNote, std::vector<Group>& groups,
                     std::vector<double>& timing) const {
        if (k < sameFromPhoneme || static_cast<size_t>(note) < sameFromNote) return false;
        const std::ptrdiff_t thenFirst = static_cast<std::ptrdiff_t>(k) - phonemeShift;
        const std::ptrdiff_t thenNote = note - noteShift;
        if (thenFirst < 0 || thenNote < 0) return false;
        const auto found = std::lower_bound(keptGroups.begin(), keptGroups.end(), static_cast<size_t>(thenFirst),
                                            [](const Group& g, size_t first) { return g.first < first; });
        if (found == keptGroups.end() || found->first != static_cast<size_t>(thenFirst) || found->note != thenNote ||
            found->time != time)
            return false;
        for (auto g = found; g != keptGroups.end(); ++g)
            groups.push_back({static_cast<size_t>(static_cast<std::ptrdiff_t>(g->first) + phonemeShift),
                              static_cast<int>(g->note + noteShift), g->time});
        timing.insert(timing.end(), keptTiming.begin() + kStates * thenFirst, keptTiming.end());
        return true;
    }

    void Keep(std::vector<bool> silent, const std::vector<uint64_t>& positions,
              std::vector<std::pair<int, int>> notes, const Score* score, const TempoTrack& tempo,
              std::vector<Group> groups, const std::vector<double>& timing) {
        if (!keeps) {
            held = false;
            return;
        }
        held = true;
        keptScore = score;
        keptRevision = tempo.GetMapRevision();
        keptSilent = std::move(silent);
        keptPositions = positions;
        keptNotes = std::move(notes);
        keptGroups = std::move(groups);
        keptTiming = timing;
    }

    bool held = false;
    const Score* keptScore = nullptr;
    uint64_t keptRevision = 0;
    std::vector<bool> keptSilent;
    std::vector<uint64_t> keptPositions;
    std::vector<std::pair<int, int>> keptNotes;
    std::vector<Group> keptGroups;
    std::vector<double> keptTiming;
    FollowedNoteSpans followedNotes;
};

}  // namespace cantelo
