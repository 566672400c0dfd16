// The breaks of a cut counted over what changed since the cut before are those a count of
// the whole cut finds, for cuts of any make: segments out of note or label order, labels
// not in one run, gaps before a segment of the copied end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/songedits/NoteOrderBreaks.h"
#include "app/songedits/PhonemeSegments.h"
#include "app/songedits/RangeEvents.h"

namespace cantelo {

namespace {

using RangeEvents::kTimingValuesPerPhoneme;

// Segments that mostly follow each other as a cut of notes does, now and then a gap, a
// segment whose values are not one run of its labels, or one that goes back in note or
// in labels.
std::vector<PhonemeSegment> DrawSegments(std::mt19937& random, size_t count, int& note, int& label) {
    std::vector<PhonemeSegment> segments;
    for (size_t k = 0; k < count; ++k) {
        PhonemeSegment segment;
        const int labels = 1 + static_cast<int>(random() % 3);
        segment.phonemes = std::vector<std::string>(static_cast<size_t>(labels), "a");
        segment.gap = random() % 4 == 0;
        const unsigned roll = random() % 24;
        if (roll == 0) label -= 1 + static_cast<int>(random() % 3);
        if (roll == 1 && !segment.gap) note -= static_cast<int>(random() % 2);
        segment.first = kTimingValuesPerPhoneme * label;
        segment.end = segment.first + kTimingValuesPerPhoneme * labels + (roll == 2 ? 1 : 0);
        segment.noteIndex = segment.gap ? -1 : note++;
        label += labels;
        segments.push_back(std::move(segment));
    }
    return segments;
}

}  // namespace

TEST(NoteOrderBreaks, ACountOverWhatChangedIsTheWholeCount) {
    std::mt19937 random(9861);
    int counted = 0;
    int withBreaks = 0;
    int changedCount = 0;
    int differing = 0;
    for (int round = 0; round < 4000; ++round) {
        int note = 0;
        int label = 0;
        std::vector<PhonemeSegment> old = DrawSegments(random, random() % 12, note, label);
        // The new cut keeps the old one's first sameStart and last sameEnd segments, the
        // last moved along in their notes and labels, and cuts the segments between anew.
        const size_t sameStart = old.empty() ? 0 : random() % (old.size() + 1);
        const size_t sameEnd = random() % (old.size() - sameStart + 1);
        std::vector<PhonemeSegment> now(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(sameStart));
        int newNote =
            sameStart > 0 && now.back().noteIndex >= 0 ? now.back().noteIndex + 1 : static_cast<int>(random() % 3);
        int newLabel = sameStart > 0 ? now.back().end / kTimingValuesPerPhoneme : 0;
        const std::vector<PhonemeSegment> between = DrawSegments(random, random() % 5, newNote, newLabel);
        now.insert(now.end(), between.begin(), between.end());
        const int noteShift = static_cast<int>(random() % 5) - 2;
        const int valueShift = kTimingValuesPerPhoneme * (static_cast<int>(random() % 5) - 1);
        for (size_t k = old.size() - sameEnd; k < old.size(); ++k) {
            PhonemeSegment segment = old[k];
            segment.first += valueShift;
            segment.end += valueShift;
            if (!segment.gap) segment.noteIndex += noteShift;
            now.push_back(std::move(segment));
        }
        const size_t oldBreaks = NoteOrderBreaks(old);
        const size_t whole = NoteOrderBreaks(now);
        const size_t windowed = NoteOrderBreaks(old, oldBreaks, now, {sameStart, sameEnd});
        if (windowed != whole && ++differing <= 5)
            ADD_FAILURE() << "round " << round << ": " << windowed << " breaks instead of " << whole << " in "
                          << now.size() << " segments from " << old.size() << ", the same " << sameStart
                          << " at the start and " << sameEnd << " at the end";
        ++counted;
        withBreaks += whole > 0 ? 1 : 0;
        changedCount += whole != oldBreaks ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "of " << counted << " cuts";
    // Cuts with breaks and without, and counts that changed with the cut.
    EXPECT_GT(withBreaks, counted / 4);
    EXPECT_LT(withBreaks, counted * 3 / 4);
    EXPECT_GT(changedCount, counted / 8);
}

// A segment's breaks, each in a cut of three note segments whose middle one is changed:
// the last one still follows it.
TEST(NoteOrderBreaks, EachWayOutOfNoteOrderIsABreak) {
    struct Case {
        const char* what;
        int noteIndex;
        int firstLabel;
        int extraValues;
        size_t breaks;
    } cases[] = {
        {"in order", 1, 2, 0, 0},
        {"values not one run of the labels", 1, 2, 1, 1},
        {"the note of the segment before again", 0, 2, 0, 1},
        {"a note before the one before", -1, 2, 0, 1},
        {"labels starting inside those before", 1, 1, 0, 1},
        {"a note further on, labels further on", 5, 9, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<PhonemeSegment> cut(3);
        for (int k = 0; k < 3; ++k) {
            PhonemeSegment& segment = cut[static_cast<size_t>(k)];
            segment.phonemes = std::vector<std::string>(2, "a");
            segment.noteIndex = k == 1 ? c.noteIndex : 10 * (k / 2);
            const int firstLabel = k == 1 ? c.firstLabel : 20 * (k / 2);
            segment.first = kTimingValuesPerPhoneme * firstLabel;
            segment.end = segment.first + 2 * kTimingValuesPerPhoneme + (k == 1 ? c.extraValues : 0);
        }
        EXPECT_EQ(NoteOrderBreaks(cut), c.breaks) << c.what;
        // A gap between the segments is looked past.
        PhonemeSegment gap;
        gap.gap = true;
        gap.phonemes = std::vector<std::string>(1, "pau");
        cut.insert(cut.begin() + 1, gap);
        EXPECT_EQ(NoteOrderBreaks(cut), c.breaks) << c.what << ", a gap before it";
    }
}

}  // namespace cantelo
