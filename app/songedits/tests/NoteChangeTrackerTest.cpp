// The tracker's origins name, for each note in the track after an edit, the index the
// same note had before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/tests/TrackTestSupport.h"
#include "app/songedits/ParameterSaveActions.h"

namespace cantelo {

namespace {

// Edits a track of twelve notes under a NoteChangeTracker and compares the origins it reports with
// a list of the notes taken beforehand. The tracker has to exist before the first change, since it
// is asked only afterwards where each note came from.
juce::ValueTree NoteAt(int clock) {
    juce::ValueTree note("Note");
    note.setProperty(ScoreIds::Clock, clock, nullptr);
    return note;
}

}  // namespace

TEST(NoteChangeTracker, EachNoteComesFromTheIndexItHadBefore) {
    constexpr int kNotes = 12;
    // The place of the added note counts after the removal. Taking out 2 and adding at 8 gives the
    // origins 0 1 3 4 5 6 7 8 -1 9 10 11, where -1 is the new note.
    const struct {
        const char* what;
        int removedAt;  // -1: none
        int addedAt;
        int addedClock;
    } cases[] = {
        {"a note added at the start", -1, 0, 0},
        {"a note added in the middle, at its place in time", -1, 5, 2200},
        {"a note added at another's clock", -1, 5, 2400},
        {"a note added out of time order", -1, 3, 4800},
        {"a note added at the end", -1, kNotes, 480 * kNotes},
        {"a note taken out and one put in its place", 6, 6, 2880},
        {"a note taken out and one put in further on", 2, 8, 4100},
    };
    for (const auto& c : cases) {
        juce::ValueTree track = TrackOfNotes(kNotes);
        std::vector<juce::ValueTree> before;
        for (const auto& note : track) before.push_back(note);
        DurationParameterSave::NoteChangeTracker tracker(track, track.getNumChildren());
        if (c.removedAt >= 0) track.removeChild(c.removedAt, nullptr);
        track.addChild(NoteAt(c.addedClock), c.addedAt, nullptr);
        const std::vector<int> origins = tracker.TakeOrigins().Whole();
        ASSERT_EQ(origins.size(), static_cast<size_t>(track.getNumChildren())) << c.what;
        for (int i = 0; i < track.getNumChildren(); ++i) {
            // ValueTree compares by identity, not content, so a new note at another's clock is not
            // mistaken for the old one.
            const auto found = std::find(before.begin(), before.end(), track.getChild(i));
            const int expected = found == before.end() ? -1 : static_cast<int>(found - before.begin());
            EXPECT_EQ(origins[static_cast<size_t>(i)], expected) << c.what << ": note " << i;
        }
    }
}

}  // namespace cantelo
