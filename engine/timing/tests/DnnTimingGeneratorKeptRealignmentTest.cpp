/*
 * Checks that a generator which keeps results across edits times a song exactly as one built from
 * nothing. Seeded random edits change a list of notes, which is turned into a label; the
 * long-lived generator is told what stayed the same, closed and opened on the new label, and its
 * end frames are compared with those of a fresh generator. The label object is shared through the
 * holder, so its content may only be replaced between the close and the open.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelTime.h"
#include "engine/labels/SameLabel.h"
#include "engine/timing/DnnTimingGenerator.h"
#include "engine/timing/tests/TinyVoiceTiming.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextsOfPhoneme;
using nwsinger2::testing::EndFrames;
using nwsinger2::testing::TinyVoiceTiming;

// Named: the tests of this folder build as one unit.
namespace kept_realignment {

struct SungNote {
    std::string consonant;  // empty: the vowel alone
    std::string vowel;
    double length = 0;
};

// Lays the notes end to end from time 20, between two silences without times. The consonant and
// vowel of a note carry the same start and end: "ka" of length 60 and then "i" of length 100 give
// sil, k (20 to 80), a (20 to 80), i (80 to 180), sil.
AnalyzedLabel LabelOf(const std::vector<SungNote>& notes) {
    AnalyzedLabel label;
    label.Add(ContextsOfPhoneme("sil"), 1, LabelTime(-1, -1, LabelTime::kNoDuration, 0.0));
    double time = 20;
    for (const SungNote& note : notes) {
        const LabelTime times(time, time + note.length, LabelTime::kNoDuration, 0.0);
        if (!note.consonant.empty()) label.Add(ContextsOfPhoneme(note.consonant.c_str()), 1, times);
        label.Add(ContextsOfPhoneme(note.vowel.c_str()), 1, times);
        time += note.length;
    }
    label.Add(ContextsOfPhoneme("sil"), 1, LabelTime(-1, -1, LabelTime::kNoDuration, 0.0));
    return label;
}

class NoteMaker {
public:
    explicit NoteMaker(uint32_t seed) : random_(seed) {}
    // Returns 0 for n = 0, where n - 1 would wrap round to the largest number.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint64_t>(0, n - 1)(random_); }
    // Braces evaluate their values from left to right, so the draws come in a fixed order and a
    // seed gives the same notes again with the same standard library. Lengths run from 30 to 320
    // in steps of 10.
    SungNote Make() {
        static const char* const kConsonants[] = {"", "k", "s", "m", "n", "t"};
        static const char* const kVowels[] = {"a", "i", "u", "e", "o"};
        return {kConsonants[Below(6)], kVowels[Below(5)], static_cast<double>(30 + 10 * Below(30))};
    }

private:
    std::mt19937 random_;
};

// The tiny voice's duration network with realignment pulled toward a gap
// after every "a".
struct RealignedVoice : TinyVoiceTiming {
    RealignedVoice() : TinyVoiceTiming(Settings{{"BASIC_TIMING_GAPS", "*-a+*:2"}}) {
        configuration.realignTiming = true;
    }
};

}  // namespace kept_realignment

// Each edit is told as a synthesizer tells it (the rows to keep, then a close
// and an open); the timing equals a fresh generator's for the edited song,
// also where the tune changes or the user's timing is cleared in between.
TEST(DnnTimingGenerator, KeptRealignmentTimesAsAFreshGeneratorAfterEveryEdit) {
    using namespace kept_realignment;
    RealignedVoice v;
    ASSERT_TRUE(v.loaded);
    NoteMaker maker(11);
    std::vector<SungNote> notes;
    for (int i = 0; i < 40; ++i) notes.push_back(maker.Make());
    v.label = LabelOf(notes);
    DnnTimingGenerator generator(&v.voice, &v.analyzer, &v.holder, &v.emotions, &v.styles);
    ASSERT_EQ(0, generator.Construct(v.configuration).GetCode());
    double tune = 0.25;
    ASSERT_TRUE(generator.SetTimingTune(tune));
    ASSERT_TRUE(generator.Open());
    // A range from 0 to the end leaves nothing outside it, so no earlier rows are kept unless an
    // edit names a smaller range.
    generator.KeepGenerationOutside(0, IDualTimingGenerator::kChangedToTheEnd);
    EndFrames(generator);
    std::vector<std::vector<SungNote>> history{notes};
    for (int e = 0; e < 60; ++e) {
        std::vector<SungNote> edited = history.back();
        // The song has at least one note here, as case 3 does not remove the last one.
        const uint64_t note = maker.Below(edited.size());
        switch (maker.Below(5)) {
            case 0: edited[note].length = static_cast<double>(30 + 10 * maker.Below(30)); break;
            case 1: edited[note] = maker.Make(); break;
            case 2: edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(note), maker.Make()); break;
            case 3:
                if (edited.size() > 1) edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(note));
                break;
            // Goes back to some song of the history, like an undo over several steps. The current
            // song can be drawn too, which makes an edit that changes nothing.
            default: edited = history[maker.Below(history.size())]; break;
        }
        AnalyzedLabel next = LabelOf(edited);
        // Has to come before the label is replaced, as it compares the new song with the one the
        // generator was last opened on.
        const LabelComparison comparison = CompareLabels(next, v.label);
        // In about one edit of six the rows are not announced, and the range naming the whole
        // song, set after the previous open, still holds.
        const bool kept = maker.Below(6) != 0;
        if (kept) {
            // The end of the changed range counts in the new label: 80 phonemes with 30 alike at
            // the end give 50. Without a common end there is nothing to keep behind the change.
            const uint64_t changedTo = comparison.sameContextsAtEnd > 0 ? next.GetSize() - comparison.sameContextsAtEnd
                                                                        : IDualTimingGenerator::kChangedToTheEnd;
            generator.KeepGenerationOutside(comparison.firstOtherContexts, changedTo);
        }
        // Takes the size of the old label, so it must run while v.label still holds the previous
        // song.
        generator.KeepLabelReadsOutside(comparison.firstOtherContexts, comparison.sameContextsAtEnd, v.label.GetSize());
        generator.Close();
        // Moves into the same object, so the holder's pointer stays valid and the generator finds
        // the new song at the next open.
        v.label = std::move(next);
        if (maker.Below(8) == 0) {
            tune = tune == 0.25 ? -0.5 : 0.25;
            ASSERT_TRUE(generator.SetTimingTune(tune));
        }
        ASSERT_TRUE(generator.Open()) << e;
        generator.KeepGenerationOutside(0, IDualTimingGenerator::kChangedToTheEnd);
        if (maker.Below(3) == 0) generator.ClearTimingParameters();
        if (maker.Below(10) == 0) {
            // A tune changed after the open releases the timing alone.
            generator.ReleaseTimingCache();
            tune = tune == 0.25 ? -0.5 : 0.25;
            ASSERT_TRUE(generator.SetTimingTune(tune));
        }
        const std::vector<uint64_t> got = EndFrames(generator);
        history.push_back(edited);

        // Shares the voice, label and styles but none of the kept results. It needs the current
        // tune, or the two would differ for that reason alone.
        DnnTimingGenerator fresh(&v.voice, &v.analyzer, &v.holder, &v.emotions, &v.styles);
        ASSERT_EQ(0, fresh.Construct(v.configuration).GetCode());
        ASSERT_TRUE(fresh.SetTimingTune(tune));
        ASSERT_TRUE(fresh.Open());
        EXPECT_EQ(EndFrames(fresh), got) << "edit " << e;
    }
}
