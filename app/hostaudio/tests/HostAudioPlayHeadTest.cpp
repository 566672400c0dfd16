/*
 * Tests the play head that tells processors where the host is in the song. The head stores its
 * position and loop in samples and derives seconds, quarters and bars from the sample rate and
 * from the tempo and time signature tracks it points to. The tests set a state through the setters
 * and read it back, both from the plain getters and from the JUCE position info that plug-ins
 * receive.
 */
#include <gtest/gtest.h>

#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/hostaudio/HostAudioPlayHead.h"

namespace cantelo {

namespace {

// The head gets the addresses of both tracks, so they are declared before it and outlive it.
struct HeadOverMarks {
    TempoTrack tempo;
    TimeSignatureTrack signature;
    HostAudioPlayHead head{&tempo, &signature};
};

}  // namespace

TEST(HostAudioPlayHead, AFreshHeadIsAtZeroAt120InFourFourWithoutLoopPoints) {
    HeadOverMarks marks;
    const auto info = marks.head.getPosition();
    ASSERT_TRUE(info.hasValue());
    EXPECT_EQ(*info->getTimeInSamples(), 0);
    EXPECT_EQ(*info->getTimeInSeconds(), 0.0);
    EXPECT_EQ(*info->getPpqPosition(), 0.0);
    EXPECT_EQ(*info->getBpm(), 120.0);
    EXPECT_EQ(info->getTimeSignature()->numerator, 4);
    EXPECT_EQ(info->getTimeSignature()->denominator, 4);
    EXPECT_FALSE(info->getIsPlaying());
    EXPECT_FALSE(info->getIsLooping());
    EXPECT_FALSE(info->getLoopPoints().hasValue());
    EXPECT_EQ(marks.head.GetSampleRate(), 48000.0);
}

TEST(HostAudioPlayHead, ReportsTheMusicalPositionAndLoopPointsFromTheMarks) {
    HeadOverMarks marks;
    marks.tempo.Replace(0, TempoTrack::MakeEvent(0, 120.0), nullptr);
    marks.signature.Replace(0, TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr);
    // At 120 a quarter lasts 0.5 s, so this range in seconds comes back as quarters 1 and 2.
    marks.head.SetLoopRange(0.5, 1.0);
    marks.head.SetLooping(true);
    marks.head.SetPositionInSamples(48000 * 2 + 12000);  // 2.25 s: quarter 4.5, bar 1 (from 0) starts at 3
    const auto info = marks.head.getPosition();
    EXPECT_DOUBLE_EQ(*info->getPpqPosition(), 4.5);
    EXPECT_DOUBLE_EQ(*info->getPpqPositionOfLastBarStart(), 3.0);
    EXPECT_EQ(*info->getBarCount(), 1);
    EXPECT_EQ(info->getTimeSignature()->numerator, 3);
    ASSERT_TRUE(info->getLoopPoints().hasValue());
    EXPECT_EQ(info->getLoopPoints()->ppqStart, 1.0);
    EXPECT_EQ(info->getLoopPoints()->ppqEnd, 2.0);

    // The range itself stays set; the position info leaves out the loop points as soon as looping
    // is off.
    marks.head.SetLooping(false);
    EXPECT_FALSE(marks.head.getPosition()->getLoopPoints().hasValue());
}

// Position and loop are set at 48000 first and the rate is changed afterwards, so the sample
// counts must be converted: 2 s go from 96000 samples to 88200 at 44100. A rate of zero or below
// leaves them as they were.
TEST(HostAudioPlayHead, ARateChangeKeepsEveryTimeInSeconds) {
    const struct {
        double rate;
        juce::int64 position, loopStart, loopEnd;
    } cases[] = {
        {96000.0, 96000 * 2, 96000 * 10, 96000 * 15},
        {0.0, 48000 * 2, 48000 * 10, 48000 * 15},  // ignored
        {-1.0, 48000 * 2, 48000 * 10, 48000 * 15},
        {44100.0, 44100 * 2, 44100 * 10, 44100 * 15},
    };
    for (const auto& c : cases) {
        HeadOverMarks marks;
        marks.head.SetPositionInSamples(48000 * 2);
        marks.head.SetLoopRange(10.0, 15.0);
        marks.head.SetSampleRate(c.rate);
        EXPECT_EQ(marks.head.GetPositionInSamples(), c.position) << c.rate;
        EXPECT_EQ(marks.head.GetLoopStart(), c.loopStart) << c.rate;
        EXPECT_EQ(marks.head.GetLoopEnd(), c.loopEnd) << c.rate;
        EXPECT_EQ(marks.head.GetPositionInSeconds(), 2.0) << c.rate;
        EXPECT_EQ(marks.head.GetLoopRange(), juce::Range<double>(10.0, 15.0)) << c.rate;
    }
}

TEST(HostAudioPlayHead, ALoopEndBeforeItsStartMovesTheStartThere) {
    HeadOverMarks marks;
    // The start of 96000 samples is pulled back to the end at 48000, which leaves an empty range
    // rather than a reversed one.
    marks.head.SetLoopRange(2.0, 1.0);
    EXPECT_EQ(marks.head.GetLoopStart(), 48000);
    EXPECT_EQ(marks.head.GetLoopEnd(), 48000);
    EXPECT_EQ(marks.head.GetLoopRange(), juce::Range<double>(1.0, 1.0));
    marks.head.SetLooping(true);
    // Looping is on, but a range without length does not count as one to loop over.
    EXPECT_FALSE(marks.head.LoopsOverARange());
    marks.head.SetPositionInSamples(48000);
    EXPECT_TRUE(marks.head.IsAtLoopEnd());
}

TEST(HostAudioPlayHead, TellsTheBlocksLoopWrapAndThePositionsFromTheLoopStart) {
    HeadOverMarks marks;
    // -1 means that the block contains no wrap; 0 would be a valid offset.
    EXPECT_EQ(marks.head.GetLoopWrapInBlock(), -1);
    marks.head.SetLoopRange(0.5, 1.0);
    marks.head.SetLooping(true);
    marks.head.transportPlay(true);
    marks.head.SetPositionInSamples(47900);
    // The loop runs from sample 24000 to 48000, and 47900 + 100 is its end, so the block continues
    // from the loop start after 100 samples.
    marks.head.SetLoopWrapInBlock(100);
    EXPECT_EQ(marks.head.GetLoopWrapInBlock(), 100);
    EXPECT_EQ(marks.head.GetLoopLengthInSamples(), 24000);
    // The offset counts from the loop start, not from the block: 24000 + 240 = 24240 samples,
    // which at 120 is quarter 1.01.
    const auto info = marks.head.GetPositionInLoop(240);  // 0.505 s
    ASSERT_TRUE(info.hasValue());
    EXPECT_EQ(*info->getTimeInSamples(), 24240);
    EXPECT_DOUBLE_EQ(*info->getTimeInSeconds(), 0.505);
    EXPECT_DOUBLE_EQ(*info->getPpqPosition(), 1.01);
    EXPECT_TRUE(info->getIsPlaying());
    EXPECT_EQ(*marks.head.getPosition()->getTimeInSamples(), 47900);  // the block's own start is unchanged
}

}  // namespace cantelo
