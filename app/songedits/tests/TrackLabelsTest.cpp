/*
 * Runs a table of cases through TrackLabels, each on a fresh track whose stored cut was made for
 * revision 5. A case then moves the revision, edits a note, or makes the track withhold its label
 * list or its timing. The view built afterwards must give equal labels in every case, but the cut
 * only while labels and notes stand as they were when cut. The fake track answers from public
 * fields, so the test sets its state directly.
 */
#include "app/songedits/TrackLabels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/songedits/KeptEditTiming.h"
#include "app/songedits/tests/IdleTrack.h"

namespace cantelo {

namespace {

constexpr int kQuarter = 480;

// A track of four notes whose labels, their revision and the edit timing it keeps are
// set by the test.
class LabelledTrack : public IdleTrack {
public:
    LabelledTrack() {
        for (int n = 0; n < 4; ++n) {
            juce::ValueTree note =
                NoteTrack::MakeEvent(n * kQuarter, kQuarter, "ka", 60, 0, 3, false, false, false, 1, false);
            note.setProperty(ScoreIds::Phoneme, "k,a", nullptr);
            score.noteTrack.Add(note, nullptr);
        }
    }

    void GetDurationLabels(std::vector<std::string>& out) const override { out = labels; }
    const std::vector<std::string>* HeldDurationLabels() const override { return holdsLabels ? &labels : nullptr; }
    uint64_t DurationLabelsRevision() const override { return revision; }
    KeptEditTiming* GetKeptEditTiming() override { return keepsTiming ? &kept : nullptr; }

    std::vector<std::string> labels{"pau", "k", "a", "k", "a", "k", "a", "k", "a", "pau"};
    uint64_t revision = 0;
    bool holdsLabels = true;
    bool keepsTiming = true;
    // Bound to the note tree of the base class's score, which is constructed before this member.
    KeptEditTiming kept{score.noteTrack.tree};
};

}  // namespace

TEST(TrackLabels, TheKeptCutComesWithTheTracksOwnLabelsOnlyWhereItStandsForThem) {
    constexpr uint64_t kCutRevision = 5;
    enum class After { kNothing, kLabelsRead, kNoteChanged };
    const struct {
        const char* what;
        After after;
        bool holdsLabels;
        bool keepsTiming;
        bool withCut;
    } cases[] = {
        {"the labels and notes the cut read", After::kNothing, true, true, true},
        {"labels read again since", After::kLabelsRead, true, true, false},
        {"a note changed since", After::kNoteChanged, true, true, false},
        {"labels the track does not hold, of the cut's revision", After::kNothing, false, true, false},
        {"a track that keeps no edit timing", After::kNothing, true, false, false},
    };
    for (const auto& c : cases) {
        LabelledTrack track;
        track.revision = kCutRevision;
        // The cut is made while the track still matches it, so that the changes below can make it
        // stale.
        const KeptEditTiming::Segments cut = track.kept.Cut(track.labels, track.score.noteTrack, kCutRevision);
        ASSERT_NE(cut, nullptr) << c.what;
        // Only the number moves, from 5 to 6; the label texts stay equal.
        if (c.after == After::kLabelsRead) ++track.revision;
        if (c.after == After::kNoteChanged)
            track.score.noteTrack.tree.getChild(1).setProperty(ScoreIds::Phoneme, "s,a", nullptr);
        track.holdsLabels = c.holdsLabels;
        track.keepsTiming = c.keepsTiming;

        const TrackLabels labels(track);
        EXPECT_EQ(labels.Labels(), track.labels) << c.what;
        // Comparing addresses tells a reference to the track's own list from an equal copy.
        EXPECT_EQ(&labels.Labels() == &track.labels, c.holdsLabels) << c.what << ": the track's own list";
        EXPECT_EQ(labels.Cut() != nullptr, c.withCut) << c.what;
        if (c.withCut) EXPECT_EQ(labels.Cut(), cut.get()) << c.what;
    }
}

}  // namespace cantelo
