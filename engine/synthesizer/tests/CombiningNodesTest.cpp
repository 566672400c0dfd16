/*
 * Exercises nodes that build one parameter stream out of others: a cache, a weighted adder, a
 * ratio-driven interpolator, a segment crossfader and a language selector. The sources give values
 * that encode their frame, so an expected number shows which frame and generator an output came
 * from. For the Crossfader the values also depend on where a read began, which makes the segment
 * behind a frame visible. Sources are wired into a node by pointer and the tests then compare
 * values and positions, because after a short read a node and its generators must stand at the
 * same frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/Crossfader.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/LanguageSelector.h"
#include "engine/synthesizer/ParameterAdder.h"
#include "engine/synthesizer/ParameterInterpolator.h"
#include "engine/synthesizer/WindowParameterCache.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using nwsinger2::testing::ContextLabel;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::RatioTable;
using nwsinger2::testing::StateTiming;

namespace {

// frames x width, element (f, c) = base + f * 10 + c.
Matrix<double> Numbered(uint64_t frames, uint64_t width, double base) {
    // Up to ten columns stay distinct from the next frame's values: with base 0, element (2, 1) is
    // 21.
    Matrix<double> matrix(frames, width);
    for (uint64_t f = 0; f < frames; ++f) {
        for (uint64_t c = 0; c < width; ++c) matrix(f, c) = base + f * 10.0 + c;
    }
    return matrix;
}

// One value per frame: 1000 x (the frame the computing read started at) +
// the frame, so an output tells which computation it came from.
class ComputationMarkingSource : public IRandomAccessParameter<double> {
public:
    explicit ComputationMarkingSource(uint64_t length) : length_(length) {}

    const ILabel* GetLabel() override { return nullptr; }
    bool Open() override {
        position_ = 0;
        return true;
    }
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        // Records the count asked for, not the count delivered, so a test sees the size of a
        // computation even when the source ends inside it.
        largestRead = std::max(largestRead, count);
        readStarts.push_back(position_);
        // The comparison comes first because length_ - position_ is unsigned and would wrap once a
        // seek has gone past the end.
        const uint64_t n = position_ < length_ ? std::min(count, length_ - position_) : 0;
        // position_ must still be the start of the read here, so it moves only after the loop. A
        // read from 200 gives frame 250 as 200 * 1000 + 250 = 200250.
        for (uint64_t i = 0; i < n; ++i) out.GetVector(i)[0] = 1000.0 * position_ + position_ + i;
        position_ += n;
        return n;
    }

    uint64_t largestRead = 0;
    std::vector<uint64_t> readStarts;

private:
    uint64_t length_;
    uint64_t position_ = 0;
};

// Reads a one-column node from its current position and returns only the frames delivered, so the
// size of the result tells how far a short read got.
std::vector<double> ReadValues(IRandomAccessParameter<double>& node, uint64_t count) {
    GeneratedParameters<double> block(count, 1);
    const uint64_t read = node.Read(count, block);
    std::vector<double> values;
    for (uint64_t i = 0; i < read; ++i) values.push_back(block.GetVector(i)[0]);
    return values;
}

// The value ComputationMarkingSource gives for a frame when its read began at readStart; the
// expected mixes are built from it.
double Marked(uint64_t readStart, uint64_t frame) {
    return 1000.0 * readStart + frame;
}

}  // namespace

TEST(ParameterCacheRefill, HoldsExactlyTheRangeReadInOneGo) {
    MatrixParameterReader<double> source(Numbered(50, 1, 0.0));
    ParameterCache<double> cache(&source, 1);
    ASSERT_EQ(cache.CacheRange(0, 30), 30u);
    const int readsBefore = source.reads;
    // Frames 20 to 29 are held already and 30 to 44 are new. The source may be read just once for
    // the refill, and frame 19 must be gone afterwards.
    EXPECT_EQ(cache.Refill(20, 45), 25u);
    EXPECT_EQ(source.reads, readsBefore + 1);
    EXPECT_EQ(cache.GetRange(), std::make_pair(uint64_t{20}, uint64_t{45}));
    EXPECT_EQ(cache.GetCachedParameterVector(19), nullptr);
    ASSERT_NE(cache.GetCachedParameterVector(44), nullptr);
    EXPECT_EQ(cache.GetCachedParameterVector(44)[0], 440.0);
    // Past the source's end only what it delivered is held.
    EXPECT_EQ(cache.Refill(40, 60), 10u);
    EXPECT_EQ(cache.GetRange(), std::make_pair(uint64_t{40}, uint64_t{50}));
    EXPECT_EQ(cache.GetCachedParameterVector(50), nullptr);
}

TEST(ParameterAdder, ShortGeneratorShortensTheReadAndRealignsTheOthers) {
    MatrixParameterReader<double> first(Numbered(10, 2, 0.0));
    MatrixParameterReader<double> second(Numbered(5, 2, 1000.0));
    ParameterAdder adder;
    adder.PushBackGenerator(&first);
    adder.PushBackGenerator(&second);
    ASSERT_TRUE(adder.Open());
    // The second source has 5 frames, so from frame 2 it can give 3 of the 5 asked for, while the
    // first could give them all.
    adder.Seek(2, FROM_BEGIN);
    GeneratedParameters<double> block(5, 2);
    ASSERT_EQ(adder.Read(5, block), 3u);
    for (uint64_t f = 0; f < 3; ++f) {
        for (uint64_t c = 0; c < 2; ++c) {
            // Both sources count in full: f = 0, c = 1 is column 1 of frame 2, giving 21 + 1021 =
            // 1042.
            EXPECT_EQ(block.GetVector(f)[c], 1000.0 + 2 * ((f + 2) * 10.0 + c)) << f << "," << c;
        }
    }
    // The longer source must stand at 5 too, although it has frames up to 9; otherwise the next
    // read would add frames that do not belong together.
    EXPECT_EQ(first.GetPosition(), 5u);
    EXPECT_EQ(second.GetPosition(), 5u);
    EXPECT_EQ(adder.GetPosition(), 5u);
}

TEST(ParameterAdder, WeightsScaleGeneratorsAndZeroLeavesOneOut) {
    MatrixParameterReader<double> first(Numbered(4, 1, 1.0));
    MatrixParameterReader<double> second(Numbered(4, 1, 100.0));
    ParameterAdder adder;
    adder.PushBackGenerator(&first);
    adder.PushBackGenerator(&second);
    adder.SetWeight(1, 0.5);
    // Only index 1 was given a weight, so the first source counts in full.
    EXPECT_EQ(ReadValues(adder, 2), (std::vector<double>{1.0 + 50.0, 11.0 + 55.0}));
    adder.SetWeight(0, 0.0);
    // The position went on to frame 2, so the second source alone gives 0.5 * 120 = 60 and 0.5 *
    // 130 = 65.
    EXPECT_EQ(ReadValues(adder, 2), (std::vector<double>{60.0, 65.0}));
}

TEST(ParameterAdder, WithoutGeneratorsEveryAccessIsRefused) {
    ParameterAdder adder;
    GeneratedParameters<double> block(1, 1);
    // Open succeeds on an empty adder; the refusal comes with the calls that need a generator.
    EXPECT_TRUE(adder.Open());
    EXPECT_EQ(ErrorOf([&] { adder.GetLabel(); }), "Failed to get label. No generators are set.");
    EXPECT_EQ(ErrorOf([&] { adder.GetPosition(); }),
              "ParameterAdder::GetPosition(). Parameter adder has no generators.");
    EXPECT_EQ(ErrorOf([&] { adder.Seek(0, FROM_BEGIN); }), "Failed to seek. Parameter adder has no generators.");
    EXPECT_EQ(ErrorOf([&] { adder.Read(1, block); }), "Failed to read. No generators are set.");
    EXPECT_EQ(ErrorOf([&] { adder.PushBackGenerator(nullptr); }),
              "ParameterAdder::PushBackGenerator() Given generator pointer is nullptr.");
}

TEST(ParameterInterpolator, MixesGeneratorsWithEachFramesRatios) {
    MatrixParameterReader<double> first(Numbered(10, 1, 0.0));
    MatrixParameterReader<double> second(Numbered(10, 1, 100.0));
    RatioTable ratios(2, {{1.0, 0.0}, {0.5, 0.5}, {0.0, 1.0}});
    ParameterInterpolator interpolator(&ratios);
    interpolator.PushBackGenerator(&first);
    interpolator.PushBackGenerator(&second);
    ASSERT_TRUE(interpolator.Open());
    // Frame 3 has no ratios: the read stops there with both generators at 3.
    EXPECT_EQ(ReadValues(interpolator, 5), (std::vector<double>{0.0, 0.5 * 10 + 0.5 * 110, 120.0}));
    EXPECT_EQ(first.GetPosition(), 3u);
    EXPECT_EQ(second.GetPosition(), 3u);
    // Reading again at the frame without ratios gives nothing and raises no error, unlike
    // CodeGenerator.
    EXPECT_EQ(ReadValues(interpolator, 1), std::vector<double>{});
}

TEST(ParameterInterpolator, StopsWhereAGeneratorEndsWithAllGeneratorsThere) {
    MatrixParameterReader<double> first(Numbered(10, 1, 0.0));
    MatrixParameterReader<double> second(Numbered(2, 1, 100.0));
    // The ratios cover ten frames, so only the second source's two frames can end the read. With
    // ratios 1 and 1 the values are plain sums: 10 + 110 = 120.
    RatioTable ratios(2, std::vector<std::vector<double>>(10, {1.0, 1.0}));
    ParameterInterpolator interpolator(&ratios);
    interpolator.PushBackGenerator(&first);
    interpolator.PushBackGenerator(&second);
    EXPECT_EQ(ReadValues(interpolator, 5), (std::vector<double>{100.0, 120.0}));
    EXPECT_EQ(first.GetPosition(), 2u);
    EXPECT_EQ(second.GetPosition(), 2u);
}

TEST(ParameterInterpolator, OpenRefusesRatioAndGeneratorCountsThatDiffer) {
    MatrixParameterReader<double> first(Numbered(1, 1, 0.0));
    MatrixParameterReader<double> second(Numbered(1, 1, 0.0));
    RatioTable ratios(3, {});
    ParameterInterpolator interpolator(&ratios);
    interpolator.PushBackGenerator(&first);
    interpolator.PushBackGenerator(&second);
    EXPECT_EQ(ErrorOf([&] { interpolator.Open(); }),
              "Failed to open. Interpolation ratio size is different from generator list size.");
    // The counts are compared before the first generator is opened, so a refused Open leaves it
    // untouched.
    EXPECT_EQ(first.opens, 0);
}

TEST(Crossfader, MixesOverlappingSegmentsAndCachesEachWithItsMargins) {
    ComputationMarkingSource source(2000);
    // Segment k spans 300 frames from 300 * k and is computed with half the crossfade, 100 frames,
    // more on each side, cut off at frame 0. Segment 0 therefore needs [0, 400) and segment 1
    // needs [200, 700).
    Crossfader crossfader(&source, nullptr, 1, 300, 200);
    ASSERT_TRUE(crossfader.Open());
    const std::vector<double> values = ReadValues(crossfader, 451);
    ASSERT_EQ(values.size(), 451u);
    struct Case {
        uint64_t frame;
        double expected;
    };
    // The later segment's weight grows linearly over the shared frames [200, 400) as (frame - 200)
    // / 200: frame 250 gives 0.25 and frame 299 gives 0.495. From frame 400 on segment 1 stands
    // alone.
    const Case cases[] = {
        {0, Marked(0, 0)},                                         // segment 0 alone
        {200, Marked(0, 200)},                                     // before the crossfade
        {250, 0.75 * Marked(0, 250) + 0.25 * Marked(200, 250)},    // inside it
        {299, 0.505 * Marked(0, 299) + 0.495 * Marked(200, 299)},  // the next segment comes in
        {300, 0.5 * Marked(0, 300) + 0.5 * Marked(200, 300)},      // halfway
        {350, 0.25 * Marked(0, 350) + 0.75 * Marked(200, 350)},    // the previous fades
        {450, Marked(200, 450)},                                   // segment 1 alone
    };
    // Weights such as 0.495 have no exact double, hence the tolerance.
    for (const Case& c : cases) EXPECT_NEAR(values[c.frame], c.expected, 1e-6) << "frame " << c.frame;
    EXPECT_EQ(crossfader.GetCachedRange(1), std::make_pair(uint64_t{200}, uint64_t{700}));
    // A full computation is the segment and both margins, 100 + 300 + 100 frames.
    EXPECT_EQ(source.largestRead, 500u);
}

TEST(Crossfader, ASegmentShorterThanTheCrossfadeMixesWithBothNeighboursPreviousFirst) {
    ComputationMarkingSource source(2000);
    Crossfader crossfader(&source, nullptr, 1, 100, 200);
    // Segments of 100 with margins of 100 are computed over [0, 300), [100, 400) and [200, 500)
    // for segments 1 to 3, so frame 250, in segment 2, gets a share from each.
    crossfader.Seek(250, FROM_BEGIN);
    const std::vector<double> values = ReadValues(crossfader, 1);
    ASSERT_EQ(values.size(), 1u);
    // The order of mixing changes the weights. The fade around 200 spans [100, 300) and gives
    // segment 2 a share of 150 / 200 = 0.75; that result is then mixed with segment 3, whose fade
    // spans [200, 400) and gives it 50 / 200 = 0.25.
    const double withPrevious = 0.25 * Marked(0, 250) + 0.75 * Marked(100, 250);
    EXPECT_NEAR(values[0], 0.25 * Marked(200, 250) + 0.75 * withPrevious, 1e-6);
}

TEST(Crossfader, OpenAndCloseForgetTheEndAndThePosition) {
    ComputationMarkingSource source(120);
    Crossfader crossfader(&source, nullptr, 1, 100, 0);
    ASSERT_TRUE(crossfader.Open());
    // Segment 1 delivers 20 of its 100 frames; with no timing given, that short read marks the end
    // of the stream at 120.
    EXPECT_EQ(ReadValues(crossfader, 500).size(), 120u);
    crossfader.Close();
    EXPECT_EQ(crossfader.GetPosition(), 0u);
    EXPECT_EQ(crossfader.GetCachedRange(1), std::make_pair(uint64_t{0}, uint64_t{0}));
    ASSERT_TRUE(crossfader.Open());
    EXPECT_EQ(ReadValues(crossfader, 500).size(), 120u);
}

TEST(Crossfader, WithoutCrossfadeSegmentsStandSideBySide) {
    ComputationMarkingSource source(1000);
    Crossfader crossfader(&source, nullptr, 1, 100, 0);
    const std::vector<double> values = ReadValues(crossfader, 250);
    ASSERT_EQ(values.size(), 250u);
    // Nothing is mixed, so the values compare exactly; frame 100 already comes from the
    // computation that started at 100.
    EXPECT_EQ(values[99], Marked(0, 99));
    EXPECT_EQ(values[100], Marked(100, 100));
    EXPECT_EQ(values[249], Marked(200, 249));
    EXPECT_EQ(source.largestRead, 100u);
}

TEST(Crossfader, AStreamEndingInsideASegmentEndsThere) {
    ComputationMarkingSource source(520);
    Crossfader crossfader(&source, nullptr, 1, 300, 200);
    EXPECT_EQ(ReadValues(crossfader, 1000).size(), 520u);
    EXPECT_EQ(crossfader.GetPosition(), 520u);
    // The end is known after the first read, so asking again must answer 0 frames without going to
    // the source.
    const size_t reads = source.readStarts.size();
    EXPECT_EQ(ReadValues(crossfader, 10).size(), 0u);
    EXPECT_EQ(source.readStarts.size(), reads);
}

TEST(Crossfader, ASourceShortInsideTheTimingStopsWithoutEndingTheStream) {
    ComputationMarkingSource source(450);
    // The timing promises 1000 frames, so a source running dry at 450 is not taken as the end of
    // the stream.
    StateTiming timing = StateTiming::OfPhonemes({1000});
    Crossfader crossfader(&source, &timing, 1, 300, 200);
    // Segment 1 cannot be computed: the read stops where it is first needed.
    EXPECT_EQ(ReadValues(crossfader, 400).size(), 201u);
    EXPECT_EQ(ReadValues(crossfader, 10).size(), 0u);
}

TEST(Crossfader, SeekingBackServesTheEarlierSegmentAgain) {
    ComputationMarkingSource source(2000);
    Crossfader crossfader(&source, nullptr, 1, 300, 200);
    ASSERT_EQ(ReadValues(crossfader, 700).size(), 700u);
    // Segment 0 is needed again after the read has gone on to frame 699.
    EXPECT_EQ(crossfader.Seek(100, FROM_BEGIN), 100);
    EXPECT_EQ(ReadValues(crossfader, 1), std::vector<double>{Marked(0, 100)});
    // The one-frame read moved the position to 101, so one back is 100.
    crossfader.Seek(-1, FROM_CURRENT);
    EXPECT_EQ(crossfader.GetPosition(), 100u);
    // Segment 2 spans [600, 900) and is computed from 500. Frame 760 lies between its fades, [500,
    // 700) and [800, 1000), so it comes through unmixed.
    crossfader.Seek(760, FROM_BEGIN);
    EXPECT_EQ(ReadValues(crossfader, 1), std::vector<double>{Marked(500, 760)});
}

TEST(Crossfader, ReleasingTheCacheComputesTheSameFramesAgain) {
    ComputationMarkingSource source(2000);
    Crossfader crossfader(&source, nullptr, 1, 300, 200);
    const std::vector<double> before = ReadValues(crossfader, 400);
    // The segments must be computed again from the same starts; another start would show in the
    // thousands of the values.
    crossfader.ReleaseCache();
    crossfader.Seek(0, FROM_BEGIN);
    EXPECT_EQ(ReadValues(crossfader, 400), before);
}

namespace {

// Two generators standing for languages 1 and 2, values 100 + f and 200 + f.
struct LanguageSelectorRig {
    explicit LanguageSelectorRig(const std::vector<int32_t>& flags, const std::vector<uint32_t>& lengths)
        : label(ContextLabel::OfFlags(flags)), timing(StateTiming::OfPhonemes(lengths)), selector(&holder, &timing) {
        holder.SetLabel(&label);
        // Language 2 is registered first, so falling back to the smallest id can be told from
        // falling back to the first one registered.
        selector.SetGenerator(2, &second);
        selector.SetGenerator(1, &first);
    }

    ContextLabel label;
    StateTiming timing;
    LabelHolder holder;
    MatrixParameterReader<double> first{Numbered(100, 1, 100.0)};
    MatrixParameterReader<double> second{Numbered(100, 1, 200.0)};
    // Declared last because it is given the addresses of the other members: they are built before
    // it and destroyed after it.
    LanguageSelector selector;
};

// Builds expected output from runs of base and length. The frame count goes on across runs: {100,
// 5}, {200, 6} ends the first run at 140 and starts the second at 200 + 10 * 5 = 250.
std::vector<double> SourcedValues(std::vector<std::pair<double, uint64_t>> runs) {
    std::vector<double> values;
    uint64_t frame = 0;
    for (const auto& [base, length] : runs) {
        for (uint64_t i = 0; i < length; ++i, ++frame) values.push_back(base + 10.0 * frame);
    }
    return values;
}

}  // namespace

TEST(LanguageSelector, ReadsEachRunOfPhonemesFromItsLanguage) {
    struct Case {
        const char* what;
        std::vector<int32_t> flags;
        std::vector<std::pair<double, uint64_t>> runs;
    };
    // The phonemes last 3, 2, 4 and 2 frames, so flags 1, 0, 2, 0 merge into 3 + 2 = 5 frames of
    // language 1 and 4 + 2 = 6 of language 2.
    const Case cases[] = {
        {"a phoneme without language takes the earlier one's", {1, 0, 2, 0}, {{100, 5}, {200, 6}}},
        {"a leading phoneme without language takes the later one's", {0, 2, 1, 1}, {{200, 5}, {100, 6}}},
        {"a language without generator reads from the smallest id", {3, 2, 1, 5}, {{100, 3}, {200, 2}, {100, 6}}},
        {"no language at all reads from the smallest id", {0, 0, 0, 0}, {{100, 11}}},
    };
    for (const Case& c : cases) {
        LanguageSelectorRig rig(c.flags, {3, 2, 4, 2});
        ASSERT_TRUE(rig.selector.Open()) << c.what;
        // 20 frames are asked for and the sources hold 100, so it is the timing's total of 11 that
        // ends the read.
        EXPECT_EQ(ReadValues(rig.selector, 20), SourcedValues(c.runs)) << c.what;
        // Both generators must stand at 11, even one that gave no frames in this case, so that a
        // later switch of language finds it aligned.
        EXPECT_EQ(rig.first.GetPosition(), 11u) << c.what;
        EXPECT_EQ(rig.second.GetPosition(), 11u) << c.what;
    }
}

TEST(LanguageSelector, AReadInsideAPhonemeStopsAtTheTarget) {
    LanguageSelectorRig rig({1, 2}, {3, 4});
    // The read starts one frame before the language changes at frame 3 and stops at 5, short of
    // the second phoneme's end at 7.
    rig.selector.Seek(2, FROM_BEGIN);
    EXPECT_EQ(ReadValues(rig.selector, 3), (std::vector<double>{120.0, 230.0, 240.0}));
    EXPECT_EQ(rig.selector.GetPosition(), 5u);
    EXPECT_EQ(rig.first.GetPosition(), 5u);
}

TEST(LanguageSelector, AGeneratorEndingEarlyEndsTheReadWithEveryGeneratorThere) {
    LanguageSelectorRig rig({1, 2}, {3, 10});
    // Cuts the source to 7 frames after the selector got its pointer, while the timing still says
    // 13: 3 frames come from language 1 and 4 from language 2.
    rig.second.GetFrames() = Numbered(7, 1, 200.0);
    EXPECT_EQ(ReadValues(rig.selector, 13), SourcedValues({{100, 3}, {200, 4}}));
    EXPECT_EQ(rig.first.GetPosition(), 7u);
    EXPECT_EQ(rig.second.GetPosition(), 7u);
}

TEST(LanguageSelector, SeekFromTheCurrentPositionMovesEveryGeneratorAlike) {
    LanguageSelectorRig rig({1, 2}, {3, 4});
    rig.selector.Seek(5, FROM_BEGIN);
    EXPECT_EQ(rig.selector.Seek(2, FROM_CURRENT), 7);
    EXPECT_EQ(rig.first.GetPosition(), 7u);
    EXPECT_EQ(rig.second.GetPosition(), 7u);
}

TEST(LanguageSelector, RefusesToReadWithoutALabelAndIndexesOnlyItsPhonemes) {
    LanguageSelectorRig rig({1}, {3});
    // Only the holder loses its label. The label object itself stays, so LanguageOf can still be
    // asked about index 1, the first past its single phoneme.
    rig.holder.SetLabel(nullptr);
    GeneratedParameters<double> block(1, 1);
    EXPECT_EQ(ErrorOf([&] { rig.selector.Read(1, block); }), "Label is nullptr.");
    EXPECT_EQ(ErrorOf([&] { LanguageSelector::LanguageOf(rig.label, 1); }),
              "phoneme_index is out of range in language selector.");
    LanguageSelector empty(&rig.holder, &rig.timing);
    EXPECT_EQ(empty.GetPosition(), 0u);
    // Without generators a seek has nothing to move: asked for 4, it reports 0. ParameterAdder
    // raises an error in the same situation.
    EXPECT_EQ(empty.Seek(4, FROM_BEGIN), 0);
    EXPECT_TRUE(empty.Open());
}

namespace {

// As ComputationMarkingSource, with half a unit more on every value of a
// read that covers a frame of [changed, changedEnd): a changed input seen by
// the computation anywhere in its read.
class ChangedFromSource : public IRandomAccessParameter<double> {
public:
    ChangedFromSource(uint64_t length, uint64_t changed, uint64_t changedEnd)
        : length_(length), changed_(changed), changedEnd_(changedEnd) {}

    const ILabel* GetLabel() override { return nullptr; }
    bool Open() override {
        position_ = 0;
        return true;
    }
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        const uint64_t n = position_ < length_ ? std::min(count, length_ - position_) : 0;
        // Tests whether the frames delivered, [position_, position_ + n), overlap the changed
        // span. With changed equal to the length this cannot hold for a read that delivers frames,
        // which is how the tests get an unchanged source.
        const double seen = position_ + n > changed_ && position_ < changedEnd_ ? 0.5 : 0.0;
        for (uint64_t i = 0; i < n; ++i) out.GetVector(i)[0] = 1000.0 * position_ + position_ + i + seen;
        position_ += n;
        return n;
    }

private:
    uint64_t length_;
    uint64_t changed_;
    uint64_t changedEnd_;
    uint64_t position_ = 0;
};

// Each call builds a new source and crossfader, so no segment cached from one input can end up in
// the output of another. The read covers the full 2000 frames.
std::vector<double> CrossfadedFrom(uint64_t changed, uint64_t changedEnd, uint64_t segment, uint64_t crossfade) {
    ChangedFromSource source(2000, changed, changedEnd);
    Crossfader crossfader(&source, nullptr, 1, segment, crossfade);
    EXPECT_TRUE(crossfader.Open());
    return ReadValues(crossfader, 2000);
}

}  // namespace

TEST(Crossfader, TheFramesSaidUnchangedBeforeAChangeReadAsBefore) {
    struct Case {
        uint64_t segment;
        uint64_t crossfade;
        uint64_t changed;
        uint64_t unchanged;
    };
    // The expected count is where the earliest computation that sees the changed frame begins,
    // rounded down to a segment start. With 300 and 200, frame 1000 is first seen by segment 3,
    // computed over [800, 1300), and 800 rounds down to 600. Frame 699 is the last one segment 1
    // sees, from 200, which rounds down to 0.
    const Case cases[] = {
        {100, 0, 250, 200},    {100, 0, 99, 0},      {100, 0, 100, 100}, {100, 0, 1999, 1900},
        {300, 200, 1000, 600}, {100, 200, 350, 100}, {100, 200, 299, 0}, {300, 200, 699, 0},
    };
    for (const Case& c : cases) {
        ChangedFromSource plain(2000, 2000, 2000);
        Crossfader crossfader(&plain, nullptr, 1, c.segment, c.crossfade);
        EXPECT_EQ(crossfader.FramesUnchangedBefore(c.changed), c.unchanged) << "changed " << c.changed;
        const std::vector<double> before = CrossfadedFrom(2000, 2000, c.segment, c.crossfade);
        const std::vector<double> after = CrossfadedFrom(c.changed, 2000, c.segment, c.crossfade);
        ASSERT_EQ(before.size(), 2000u);
        ASSERT_EQ(after.size(), 2000u);
        // Below the bound the same computations are mixed with the same weights, so the values
        // must match exactly. A bound set too low would pass this loop; only the table above
        // catches that.
        for (uint64_t f = 0; f < c.unchanged; ++f)
            ASSERT_EQ(before[f], after[f]) << "changed " << c.changed << " frame " << f;
    }
}

// A source changed in a span of frames, its length kept: the frames from the
// one said unchanged on read as before.
TEST(Crossfader, TheFramesSaidUnchangedAfterAChangeReadAsBefore) {
    struct Case {
        uint64_t segment;
        uint64_t crossfade;
        uint64_t changed;
        uint64_t changedEnd;
        uint64_t unchangedFrom;
    };
    // The expected frame is where the last computation that sees a changed frame ends, rounded up
    // to a segment start. changedEnd is exclusive: with 100 and 200, an end of 400 makes 399 the
    // last changed frame, seen last by segment 4 over [300, 600), while 401 brings in segment 5
    // and moves the bound to 700. With 300 and 200, frame 999 is last seen by segment 3, whose end
    // 1300 rounds up to 1500.
    const Case cases[] = {
        {100, 0, 250, 260, 300},     {100, 0, 250, 300, 300},   {100, 0, 0, 1, 100},       {100, 0, 1899, 1901, 2000},
        {300, 200, 900, 1000, 1500}, {100, 200, 350, 400, 600}, {100, 200, 350, 401, 700}, {100, 200, 0, 1, 300},
    };
    for (const Case& c : cases) {
        ChangedFromSource plain(2000, 2000, 2000);
        Crossfader crossfader(&plain, nullptr, 1, c.segment, c.crossfade);
        EXPECT_EQ(crossfader.FramesUnchangedFrom(c.changedEnd), c.unchangedFrom) << "changed to " << c.changedEnd;
        const std::vector<double> before = CrossfadedFrom(2000, 2000, c.segment, c.crossfade);
        const std::vector<double> after = CrossfadedFrom(c.changed, c.changedEnd, c.segment, c.crossfade);
        ASSERT_EQ(after.size(), 2000u);
        // Where the bound is 2000 this loop has nothing to compare, and the case rests on the
        // returned bound alone.
        for (uint64_t f = c.unchangedFrom; f < 2000; ++f)
            ASSERT_EQ(before[f], after[f]) << "changed to " << c.changedEnd << " frame " << f;
    }
}
