/*
 * Checks how a timing decider turns state durations and the user's end frames into rows of a begin
 * frame followed by one end frame per state. Chain wires the decider to a duration decider and an
 * overwriter, with a counter in front of the durations to show how often a decision is made. The
 * user's frames split the song into gaps that are fitted one by one; the tests cover raised
 * frames, kept decisions, reads past the end and failures. Frames are pinned after the decider is
 * opened and before it is read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingDecider.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/CountingDurations.h"
#include "engine/timing/tests/FixedDurations.h"
#include "engine/timing/tests/TimingTestLabel.h"
#include "engine/timing/tests/Undecided.h"

using namespace nwsinger2;
using nwsinger2::testing::CountingDurations;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::FixedDurations;
using nwsinger2::testing::kNone;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PhonemeNameOfTestLabel;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingTestLabel;

namespace {

using Row = std::vector<uint64_t>;
using IndexRows = std::vector<Row>;

// Every state's mean is its given frames, all with one variance: the decider
// then stretches all states of a gap alike.
struct Chain {
    // Members are built in declaration order: the source's matrix needs the label's size, and
    // later parts are given pointers to earlier ones. Reordering the fields or copying a Chain
    // would break those links.
    Chain(TimingTestLabel testLabel, uint64_t states, double mean, bool withOverwriter = true,
          bool allowSkippingState = false)
        : label(std::move(testLabel)),
          source(MakeMatrix(std::vector<std::vector<double>>(label.GetSize(), Row2(states, mean))), &holder),
          durations(&source, &ratio, states, false),
          counting(&durations),
          inner(&holder),
          overwriter(&holder, &inner),
          decider(&counting, states, allowSkippingState, withOverwriter ? &overwriter : nullptr),
          states_(states) {
        holder.SetLabel(&label);
        ratio.SetRatios({1.0});
    }

    static std::vector<double> Row2(uint64_t states, double mean) {
        // Two states of mean 3 give {3, 3, 1, 1}: means, then variances.
        std::vector<double> row(states, mean);
        row.resize(2 * states, 1.0);
        return row;
    }

    // The user's end frame for some states.
    void Pin(const std::vector<std::pair<uint64_t, uint64_t>>& pins) {
        // One slot per state across the whole song, so with two states per phoneme slot 3 is the
        // second state of phoneme 1, counted from 0. The list replaces any earlier one, and slots
        // left at kNone stay with the model.
        std::vector<uint64_t> list(label.GetSize() * states_, kNone);
        for (const auto& [state, frame] : pins) list[state] = frame;
        overwriter.SetOverwriteList(list);
    }

    IndexRows Read(uint64_t first, uint64_t count) {
        EXPECT_EQ(static_cast<int64_t>(first), decider.Seek(static_cast<int32_t>(first), FROM_BEGIN));
        GeneratedParameters<uint64_t> block(count, states_ + 1);
        const uint64_t read = decider.Read(count, block);
        IndexRows rows;
        // Only rows the decider reports as read are copied, so a short read shows as fewer rows.
        for (uint64_t r = 0; r < read; ++r) rows.emplace_back(block.GetVector(r), block.GetVector(r) + states_ + 1);
        return rows;
    }

    TimingTestLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio ratio;
    MatrixParameterReader<double> source;
    DurationDecider durations;
    CountingDurations counting;
    NotSpecifiedTimingDecider inner;
    TimingOverwriter overwriter;
    TimingDecider decider;
    uint64_t states_;
};

}  // namespace

TEST(TimingDecider, FitsTheStatesBetweenTheUsersEndFrames) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint64_t, uint64_t>> pins;
        IndexRows rows;
    };
    // With two states of mean 3, pin {1, 10} gives the first two states 5 frames each and the
    // later ones 3. Adding {3, 4} cannot put state 3 before frame 10, so it is raised to 12, one
    // frame each for states 2 and 3. Pin {3, 2} closes four states and is raised to 4.
    const Case cases[] = {
        {"no edits: the model from frame 0", {}, {{0, 3, 6}, {6, 9, 12}, {12, 15, 18}}},
        {"one edit: the states before it fit exactly, the rest follow the model",
         {{1, 10}},
         {{0, 5, 10}, {10, 13, 16}, {16, 19, 22}}},
        {"a later edit before an earlier one is raised past it",
         {{1, 10}, {3, 4}},
         {{0, 5, 10}, {10, 11, 12}, {12, 15, 18}}},
        {"an edit too early for one frame per state is raised", {{3, 2}}, {{0, 1, 2}, {2, 3, 4}, {4, 7, 10}}},
        {"phonemes ending at frame 0 keep one frame each, their other states skipped",
         {{3, 0}},
         {{0, 1, 1}, {1, 2, 2}, {2, 5, 8}}},
        {"edits on every state are taken as they are",
         {{0, 1}, {1, 3}, {2, 6}, {3, 7}, {4, 9}, {5, 20}},
         {{0, 1, 3}, {3, 6, 7}, {7, 9, 20}}},
    };
    for (const Case& c : cases) {
        Chain chain(PlainLabel(3), 2, 3);
        ASSERT_TRUE(chain.decider.Open()) << c.what;
        chain.Pin(c.pins);
        EXPECT_EQ(c.rows, chain.Read(0, 3)) << c.what;
    }
}

// Every state given frame 1: each end frame is raised as far as the states
// or phonemes before it must last, which the decider's settings choose.
TEST(TimingDecider, EndFramesGivenTooEarlyAreRaisedByTheSkippingAndSilenceSettings) {
    struct Case {
        const char* what;
        std::vector<const char*> phonemes;
        bool allowSkippingState;
        bool shortenedSilence;
        IndexRows rows;
    };
    // The least lengths add up to 6 frames with every state kept, 3 with one frame per phoneme,
    // and 5 when one silence of two states may shrink to one frame. In the skipping case state 2
    // ends at 1, where it began, and state 3 is raised to 2.
    const Case cases[] = {
        {"every state keeps a frame", {"sil", "a", "sil"}, false, false, {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}},
        {"every phoneme keeps a frame", {"a", "a", "a"}, true, false, {{0, 1, 1}, {1, 1, 2}, {2, 2, 3}}},
        {"an opening silence may be shortened", {"sil", "a", "a"}, false, true, {{0, 1, 1}, {1, 2, 3}, {3, 4, 5}}},
        {"a closing silence may be shortened", {"a", "a", "sil"}, false, true, {{0, 1, 2}, {2, 3, 4}, {4, 4, 5}}},
        {"silences within the song keep every state",
         {"a", "sil", "a"},
         false,
         true,
         {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}},
    };
    for (const Case& c : cases) {
        std::vector<TimingTestLabel::Entry> entries;
        for (const char* name : c.phonemes) entries.push_back({name});
        Chain chain(TimingTestLabel(entries), 2, 3, true, c.allowSkippingState);
        if (c.shortenedSilence) chain.decider.EnableShortenedSilence(PhonemeNameOfTestLabel());
        ASSERT_TRUE(chain.decider.Open()) << c.what;
        chain.Pin({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
        EXPECT_EQ(c.rows, chain.Read(0, 3)) << c.what;
    }
}

TEST(TimingDecider, WithoutEditsDecidesTheWholeSongOnce) {
    for (bool withOverwriter : {false, true}) {
        Chain chain(PlainLabel(13), 2, 3, withOverwriter);
        ASSERT_TRUE(chain.decider.Open());
        // Row 10 comes after 10 phonemes of 6 frames, so it begins at 60.
        EXPECT_EQ((IndexRows{{60, 63, 66}, {66, 69, 72}, {72, 75, 78}}), chain.Read(10, 3));
        EXPECT_EQ(1, chain.counting.decisions);
        EXPECT_EQ((IndexRows{{0, 3, 6}, {6, 9, 12}, {12, 15, 18}}), chain.Read(0, 3));
        EXPECT_EQ(1, chain.counting.decisions) << "answered from the same decision";
        EXPECT_EQ(3u, chain.decider.GetPosition());

        chain.decider.ReleaseCache();
        EXPECT_EQ((IndexRows{{0, 3, 6}}), chain.Read(0, 1));
        EXPECT_EQ(2, chain.counting.decisions) << "decided again after a release";
    }
}

TEST(TimingDecider, DecidesOnlyTheGapsARowNeeds) {
    Chain chain(PlainLabel(6), 2, 3);
    ASSERT_TRUE(chain.decider.Open());
    // The pins make three gaps: states 0 to 3 share 20 frames and states 4 to 7 the next 20, both
    // at 5 each, while states 8 to 11 follow the model at 3 each.
    chain.Pin({{3, 20}, {7, 40}});
    EXPECT_EQ((IndexRows{{0, 5, 10}}), chain.Read(0, 1));
    EXPECT_EQ(1, chain.counting.decisions);
    // Phoneme 3 lies in the second gap, which starts at the pinned frame 20, so the first gap's
    // decision is not needed for it.
    EXPECT_EQ((IndexRows{{30, 35, 40}}), chain.Read(3, 1));
    EXPECT_EQ(2, chain.counting.decisions);
    EXPECT_EQ((IndexRows{{40, 43, 46}, {46, 49, 52}}), chain.Read(4, 2));
    EXPECT_EQ(3, chain.counting.decisions);
    // Phoneme 1 is in the first gap and phoneme 2 in the second; both gaps were decided before, so
    // the count stays at 3.
    EXPECT_EQ((IndexRows{{10, 15, 20}, {20, 25, 30}}), chain.Read(1, 2));
    EXPECT_EQ(3, chain.counting.decisions);
}

TEST(TimingDecider, ReadsOnlyTheRowsThereAre) {
    Chain chain(PlainLabel(3), 2, 3);
    ASSERT_TRUE(chain.decider.Open());
    // Five rows are asked for from row 2, but the song ends after one, at 12 + 6 = 18, and the
    // position moves by the one row read.
    EXPECT_EQ((IndexRows{{12, 15, 18}}), chain.Read(2, 5));
    EXPECT_EQ(3u, chain.decider.GetPosition());
    EXPECT_TRUE(chain.Read(3, 2).empty());
    // Seeking past the end still reports the asked position; the read then gives nothing.
    EXPECT_TRUE(chain.Read(7, 1).empty());
    GeneratedParameters<uint64_t> block(1, 3);
    EXPECT_EQ(0u, chain.decider.Read(0, block));
}

TEST(TimingDecider, AnEndFrameOvertakenByAnEarlierGapMovesInsteadOfWrapping) {
    // The closing silence may be skipped to one frame, but the durations give
    // each of its states at least one: the edits inside it cannot all hold.
    Chain chain(TimingTestLabel({{"a"}, {"sil"}}), 3, 4);
    chain.durations.EnableShortenedSilence(PhonemeNameOfTestLabel());
    chain.decider.EnableShortenedSilence(PhonemeNameOfTestLabel());
    ASSERT_TRUE(chain.decider.Open());
    // The pins ask for no frames in states 3 and 4 and one in state 5, but the durations give
    // states 3 and 4 a frame each, up to 11 and 12. The pinned 11 then lies before 12, where an
    // unsigned difference would wrap, so state 5 moves to 13.
    chain.Pin({{2, 10}, {4, 10}, {5, 11}});
    EXPECT_EQ((IndexRows{{0, 4, 7, 10}, {10, 11, 12, 13}}), chain.Read(0, 2));
}

TEST(TimingDecider, OpensRewindsAndReportsFailures) {
    Chain chain(PlainLabel(3), 2, 3);
    ASSERT_TRUE(chain.decider.Open());
    EXPECT_EQ(&chain.label, chain.decider.GetLabel());
    chain.Read(1, 1);
    ASSERT_TRUE(chain.decider.Open());
    EXPECT_EQ(0u, chain.decider.GetPosition());

    GeneratedParameters<uint64_t> empty(1, 0);
    EXPECT_EQ("TimingDecider::Read() ParameterVectorLength is zero.", ErrorOf([&] { chain.decider.Read(1, empty); }));
    GeneratedParameters<uint64_t> narrow(1, 2);
    EXPECT_EQ("TimingDecider::Read() ParameterVectorLength is too small.",
              ErrorOf([&] { chain.decider.Read(1, narrow); }));

    chain.source.openResult = false;
    EXPECT_FALSE(chain.decider.Open());
    chain.source.openResult = true;

    // One row for a song of three phonemes makes the duration decision fail, which Read reports by
    // its count and not by an exception.
    chain.source.GetFrames().Resize(1, 4);
    ASSERT_TRUE(chain.decider.Open());
    GeneratedParameters<uint64_t> block(3, 3);
    EXPECT_EQ(0u, chain.decider.Read(3, block)) << "a failed decision reads nothing";

    chain.decider.Close();
    EXPECT_EQ(0u, chain.decider.GetPosition());
}

namespace {

class FailingDecider : public NotSpecifiedTimingDecider {
public:
    using NotSpecifiedTimingDecider::NotSpecifiedTimingDecider;
    // Fails only in deciding; opening still works as in the base class, so the test gets as far as
    // Read.
    bool DecideTiming(uint64_t, uint64_t, std::vector<uint64_t>&) override { return false; }
};

}  // namespace

TEST(TimingDecider, ThrowsWithoutLabelOrOverwriteDecision) {
    TimingTestLabel label = PlainLabel(2);
    LabelHolder holder;
    holder.SetLabel(&label);
    FixedDurations durations(&holder, {1, 1, 1, 1});
    FailingDecider failing(&holder);
    TimingDecider decider(&durations, 2, false, &failing);
    ASSERT_TRUE(decider.Open());
    GeneratedParameters<uint64_t> block(1, 3);
    // A failed overwriting decision raises an error, whereas failed durations end the read with no
    // rows.
    EXPECT_EQ("TimingDecider::Read() Failed to get parameters for overwriting.",
              ErrorOf([&] { decider.Read(1, block); }));
    // Open looks the label up afresh, so a decider that opened before now throws.
    holder.SetLabel(nullptr);
    EXPECT_EQ("TimingDecider::GetLabel() Label is nullptr.", ErrorOf([&] { decider.Open(); }));
}
