/*
 * Checks copying frames of a named stream into a caller's container, and the container's own
 * bounds. GetFrameParameters seeks the stream, lets the container pick its elements from the
 * frames that arrive, and puts the stream back at its old position. Some bad requests return false
 * and others throw, and the tests pin which is which. Stream values are ten times the frame plus
 * the column, so an expected number names its source: 51 is frame 5, column 1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/StreamException.h"
#include "engine/graph/ParameterContainer.h"
#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// A registered stream of 30 frames of three columns, read by name.
class FrameCopy : public WiredGraph {
protected:
    void SetUp() override {
        WiredGraph::SetUp();
        synthesizer_.AddAsyncGenerator(&generator_);
        ASSERT_TRUE(synthesizer_.RegisterParameter("STREAM", &stream_));
    }

    MatrixParameterReader<double> stream_{Ramp(30, 3)};
    SpyGenerator generator_{log_, "stop"};
};

}  // namespace

TEST_F(FrameCopy, AStreamIsReadWhereAskedAndPutBackWhereItWas) {
    ASSERT_EQ(stream_.Seek(7, FROM_BEGIN), 7);
    std::vector<double> out(8);
    // Takes two elements starting at element 1 from each of four frames, which fills the eight
    // values of out.
    ParameterContainer container(&out, 1, 2, 4);
    uint64_t arrived = 0;
    ASSERT_TRUE(synthesizer_.GetFrameParameters("STREAM", 5, 4, 3, true, container, arrived));
    EXPECT_EQ(arrived, 4u);
    EXPECT_EQ(out, (std::vector<double>{51, 52, 61, 62, 71, 72, 81, 82}));
    EXPECT_EQ(stream_.GetPosition(), 7u);
    // Reading a stream that worker tasks may also read stops them first.
    EXPECT_EQ(log_, (CallLog{"stop"}));

    // The stream has 30 frames, so only 28 and 29 arrive. A short read still counts as success.
    ASSERT_TRUE(synthesizer_.GetFrameParameters("STREAM", 28, 4, 3, true, container, arrived));
    EXPECT_EQ(arrived, 2u);
}

TEST_F(FrameCopy, NothingToCopyOrNowhereToPutItIsRefused) {
    std::vector<double> out(3);
    ParameterContainer container(&out, 0, 1, 3);
    ParameterContainer nowhere(nullptr, 0, 1, 3);
    // A marker value: the refused calls must leave it untouched.
    uint64_t arrived = 7;
    // A zero vector length throws, while the other refusals below return false.
    EXPECT_EQ(ErrorOf([&] { synthesizer_.GetFrameParameters("STREAM", 0, 3, 0, true, container, arrived); }),
              "DnnSynthesizer::GetFrameParameters() Vector length is zero.");
    EXPECT_FALSE(synthesizer_.GetFrameParameters("STREAM", 0, 3, 3, true, nowhere, arrived));
    EXPECT_FALSE(synthesizer_.GetFrameParameters("STREAM", 0, 0, 3, true, container, arrived));
    EXPECT_FALSE(synthesizer_.GetFrameParameters("MISSING", 0, 3, 3, true, container, arrived));
    EXPECT_EQ(arrived, 7u);
}

TEST_F(FrameCopy, FramesBeyondTheContainerOrTheStreamsReachAreErrors) {
    std::vector<double> out(2);
    ParameterContainer small(&out, 0, 1, 2);
    uint64_t arrived = 0;
    // Three frames are asked for, but the container has room for two.
    EXPECT_EQ(ErrorOf([&] { synthesizer_.GetFrameParameters("STREAM", 0, 3, 3, true, small, arrived); }),
              "ParameterContainer::SetParameters() Frame index is out of range.");
    // Needs elements 2 and 3 of frames that have elements 0 to 2.
    ParameterContainer pastTheFrame(&out, 2, 2, 1);
    EXPECT_THROW(synthesizer_.GetFrameParameters("STREAM", 0, 1, 3, true, pastTheFrame, arrived), std::out_of_range);

    // 1 << 31 is one more than the largest int32_t, so the position cannot be passed on as a
    // 32-bit signed offset.
    EXPECT_EQ(ErrorOf([&] { synthesizer_.GetFrameParameters("STREAM", 1ull << 31, 1, 3, true, small, arrived); }),
              "Failed to seek generator.");
    EXPECT_THROW(synthesizer_.GetFrameParameters("STREAM", 1ull << 31, 1, 3, true, small, arrived), StreamException);
}

TEST(ParameterContainer, TakesItsElementsFromEachFrameAndRefusesOthers) {
    std::vector<double> source = {1, 2, 3, 4, 5, 6};
    // Wraps the six numbers as two frames of three, so element 2 gives 3 and 6.
    VectorParameterWrapper<double> frames(source.data(), 3);
    std::vector<double> out(2);
    ParameterContainer last(&out, 2, 1, 2);
    last.SetParameters(frames, 2);
    EXPECT_EQ(out, (std::vector<double>{3, 6}));
    ParameterContainer beyond(&out, 2, 2, 1);
    EXPECT_THROW(beyond.SetParameters(frames, 1), std::out_of_range);
}

TEST_F(FrameCopy, AGivenExcitationNeedsTheMlsaVocoder) {
    EXPECT_FALSE(synthesizer_.UsesGivenExcitation());
    EXPECT_FALSE(synthesizer_.IsRealtimeSpeedControlled());
    double samples[4] = {};
    // The graph has not been opened here, and the read reports that.
    EXPECT_EQ(ErrorOf([&] { synthesizer_.ReadPartOfFrameWithGivenExcitation(0, 0, 4, samples); }),
              "DnnSynthesizer::Read() Not opened.");
}
