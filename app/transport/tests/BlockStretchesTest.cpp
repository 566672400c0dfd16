/*
 * Checks how a block of samples is cut into stretches where a loop wraps inside it. Fake play
 * heads report fixed positions, Stretches() drains a BlockStretches into plain records, and the
 * first two tests compare those with lists worked out by hand. The last test cuts a stretch out of
 * a buffer and writes through it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/transport/BlockStretches.h"
#include "app/transport/LoopingPlayHead.h"

namespace cantelo {

namespace {

using PositionInfo = juce::AudioPlayHead::PositionInfo;

PositionInfo At(juce::int64 samples) {
    PositionInfo info;
    info.setTimeInSamples(samples);
    info.setIsPlaying(true);
    return info;
}

// A play head at a sample, plain or with a loop that wraps inside the block.
struct PlainHead : juce::AudioPlayHead {
    juce::Optional<PositionInfo> getPosition() const override { return At(position); }
    juce::int64 position = 0;
};

// The reported loop length comes from the two bounds, so equal bounds make an empty loop. The
// position is set apart from the loop, which lets a test tell a stretch before the wrap from one
// after it by its sample alone.
struct WrappingHead : LoopingPlayHead {
    juce::Optional<PositionInfo> getPosition() const override { return At(position); }
    int GetLoopWrapInBlock() const override { return wrap; }
    juce::int64 GetLoopLengthInSamples() const override { return loopEnd - loopStart; }
    juce::Optional<PositionInfo> GetPositionInLoop(juce::int64 samplesIntoLoop) const override {
        return At(loopStart + samplesIntoLoop);
    }
    juce::int64 position = 0;
    int wrap = -1;
    juce::int64 loopStart = 0;
    juce::int64 loopEnd = 0;
};

struct Expected {
    int start;
    int length;
    bool afterWrap;
    juce::int64 position;
};

// Runs Next() until it gives no more. A stretch without a position is recorded as -1 and a
// position without a time in samples as -2, so the two cases stay distinct from each other and
// from the positions used here.
std::vector<Expected> Stretches(const juce::AudioPlayHead* head, int numSamples) {
    std::vector<Expected> out;
    BlockStretches stretches(head, numSamples);
    for (BlockStretches::Stretch stretch; stretches.Next(stretch);)
        out.push_back({stretch.start, stretch.length, stretch.afterWrap,
                       stretch.position.hasValue() ? stretch.position->getTimeInSamples().orFallback(-2) : -1});
    return out;
}

// Stands in the namespace of Expected so that std::vector's own comparison, which EXPECT_EQ relies
// on, finds it by argument lookup.
bool operator==(const Expected& a, const Expected& b) {
    return a.start == b.start && a.length == b.length && a.afterWrap == b.afterWrap && a.position == b.position;
}

}  // namespace

TEST(BlockStretches, ABlockIsPlayedUpToTheLoopsWrapAndOnFromTheLoopStart) {
    struct Case {
        const char* what;
        int wrap;
        juce::int64 loopStart, loopEnd;
        int numSamples;
        std::vector<Expected> expected;
    };
    // The short loop is 300 - 100 = 200 samples long: after the 12 samples before the wrap, passes
    // start at 12, 212 and 412, and the last is cut to 512 - 412 = 100.
    const std::vector<Case> cases = {
        {"no wrap: the whole block", -1, 48000, 96000, 512, {{0, 512, false, 95000}}},
        {"a wrap inside the block", 24, 48000, 96000, 512, {{0, 24, false, 95000}, {24, 488, true, 48000}}},
        {"a wrap at the first sample", 0, 48000, 96000, 512, {{0, 512, true, 48000}}},
        {"a loop shorter than the rest of the block restarts every loop length",
         12,
         100,
         300,
         512,
         {{0, 12, false, 95000}, {12, 200, true, 100}, {212, 200, true, 100}, {412, 100, true, 100}}},
        {"a wrap at the block's end is none", 512, 48000, 96000, 512, {{0, 512, false, 95000}}},
        {"an empty loop never wraps", 100, 500, 500, 512, {{0, 512, false, 95000}}},
        {"an empty block has no stretch", 100, 48000, 96000, 0, {}},
    };
    for (const Case& c : cases) {
        WrappingHead head;
        // The same in each case and not matched to the wrap: 95000 + 24 is not 96000. The stretch
        // before the wrap must therefore carry the head's position as given.
        head.position = 95000;
        head.wrap = c.wrap;
        head.loopStart = c.loopStart;
        head.loopEnd = c.loopEnd;
        EXPECT_EQ(Stretches(&head, c.numSamples), c.expected) << c.what;
    }
}

TEST(BlockStretches, APlainPlayHeadOrNoneGivesOneStretch) {
    PlainHead plain;
    plain.position = 7;
    EXPECT_EQ(Stretches(&plain, 480), (std::vector<Expected>{{0, 480, false, 7}}));
    EXPECT_EQ(Stretches(nullptr, 480), (std::vector<Expected>{{0, 480, false, -1}}));
}

TEST(BlockStretches, APartSharesTheBuffersSamples) {
    juce::AudioBuffer<float> buffer(2, 16);
    buffer.clear();
    BlockStretches::Stretch stretch;
    stretch.start = 10;
    stretch.length = 6;
    juce::AudioBuffer<float> part = BlockStretches::Part(buffer, stretch);
    ASSERT_EQ(part.getNumSamples(), 6);
    ASSERT_EQ(part.getNumChannels(), 2);
    // Sample 0 of the part is sample 10 of the buffer. Writing to the second channel shows that
    // the offset holds beyond the first one.
    part.setSample(1, 0, 0.5f);
    EXPECT_EQ(buffer.getSample(1, 10), 0.5f);
}

}  // namespace cantelo
