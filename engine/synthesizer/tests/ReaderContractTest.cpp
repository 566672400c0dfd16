/*
 * Pins down the rules for position and length that parameter readers follow, using
 * MatrixParameterReader as the example, and checks two small helpers, LabelHolder and
 * VectorParameterWrapper. The fixture's reader writes through a wrapper into a plain buffer, so a
 * test can see both the returned count and the values stored. Position moves by the frames
 * delivered, and a refused seek leaves it alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"

using namespace nwsinger2;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;

namespace {

class ReaderContract : public ::testing::Test {
protected:
    // Four frames of two values, and a buffer of 8 that holds exactly those four. The buffer
    // starts at -1, a value the matrix lacks, so an untouched slot can be told apart. The block
    // views the buffer's memory and must be declared after it.
    MatrixParameterReader<double> reader{MakeMatrix<double>({{0, 0.5}, {1, 1.5}, {2, 2.5}, {3, 3.5}})};
    std::vector<double> buffer = std::vector<double>(8, -1.0);
    VectorParameterWrapper<double> block{buffer.data(), 2};
};

}  // namespace

TEST_F(ReaderContract, SeekRuleTable) {
    struct Case {
        uint64_t start;
        int32_t offset;
        int32_t origin;
        int64_t expected;  // -1: refused
        const char* error;
        const char* what;
    };
    const char* outOfRange = "Cannot seek. Out of range.";
    const char* fromEnd = "Cannot seek from end. (Only FROM_BEGIN and FROM_CURRENT are allowed)";
    const char* badOrigin = "Invalid direction of seek.";
    // Only the lower bound is checked: from frame 3, an offset of -4 gives -1 and is refused,
    // while +2 gives 5 and is accepted although the last frame is 3.
    const Case cases[] = {
        {2, 3, FROM_BEGIN, 3, nullptr, "from the beginning sets the offset"},
        {2, 0, FROM_BEGIN, 0, nullptr, "back to the start"},
        {2, -1, FROM_BEGIN, -1, outOfRange, "negative offset from the beginning"},
        {3, -3, FROM_CURRENT, 0, nullptr, "back to the start from the current position"},
        {3, -4, FROM_CURRENT, -1, outOfRange, "before the start from the current position"},
        {3, 2, FROM_CURRENT, 5, nullptr, "forwards past the last frame"},
        {1, 100, FROM_BEGIN, 100, nullptr, "far beyond the end"},
        {1, 0, FROM_END, -1, fromEnd, "from the end"},
        {1, 0, 3, -1, badOrigin, "an unknown origin"},
        {1, 0, -1, -1, badOrigin, "a negative origin"},
    };
    for (const Case& c : cases) {
        reader.Seek(static_cast<int32_t>(c.start), FROM_BEGIN);
        if (c.expected >= 0) {
            EXPECT_EQ(reader.Seek(c.offset, c.origin), c.expected) << c.what;
            EXPECT_EQ(reader.GetPosition(), static_cast<uint64_t>(c.expected)) << c.what;
            continue;
        }
        try {
            reader.Seek(c.offset, c.origin);
            ADD_FAILURE() << c.what;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.what;
            const bool isArgumentError = dynamic_cast<const std::invalid_argument*>(&e) != nullptr;
            const bool isSynthesizerError = dynamic_cast<const SynthesizerException*>(&e) != nullptr;
            // Compares pointers, not text, so the rows have to use the named message variables
            // above. An unknown origin is an argument error, the other refusals are synthesizer
            // errors.
            EXPECT_TRUE(c.error == badOrigin ? isArgumentError : isSynthesizerError) << c.what;
        }
        EXPECT_EQ(reader.GetPosition(), c.start) << c.what << ": a refused seek keeps the position";
    }
}

TEST_F(ReaderContract, ReadOfZeroFramesChangesNothing) {
    reader.Seek(1, FROM_BEGIN);
    EXPECT_EQ(reader.Read(0, block), 0u);
    EXPECT_EQ(reader.GetPosition(), 1u);
    EXPECT_EQ(buffer[0], -1.0);
}

TEST_F(ReaderContract, ShortReadMarksTheEndAndLaterReadsGiveNothing) {
    reader.Seek(2, FROM_BEGIN);
    EXPECT_EQ(reader.Read(4, block), 2u);
    EXPECT_EQ(buffer[0], 2.0);
    EXPECT_EQ(buffer[3], 3.5);
    // Advances by the 2 frames delivered, not the 4 requested.
    EXPECT_EQ(reader.GetPosition(), 4u);
    EXPECT_EQ(reader.Read(4, block), 0u);
}

TEST_F(ReaderContract, SeekBeyondTheEndSucceedsAndTheNextReadGivesNothing) {
    EXPECT_EQ(reader.Seek(10, FROM_BEGIN), 10);
    EXPECT_EQ(reader.Read(1, block), 0u);
    // The position is not pulled back to the end at 4.
    EXPECT_EQ(reader.GetPosition(), 10u);
}

TEST(LabelHolder, IsEmptyUntilSet) {
    LabelHolder holder;
    EXPECT_EQ(holder.GetLabel(), nullptr);
    const ILabel* label = reinterpret_cast<const ILabel*>(&holder);
    holder.SetLabel(label);
    EXPECT_EQ(holder.GetLabel(), label);
}

TEST(VectorParameterWrapper, FramesFollowEachOtherByTheDimension) {
    double data[6] = {0, 1, 2, 3, 4, 5};
    VectorParameterWrapper<double> view(data, 3);
    const IConstParameters<double>& readOnly = view;
    // Frame 1 starts at 1 × 3 values; equal addresses also show that the view copies nothing.
    EXPECT_EQ(view.GetVector(1), data + 3);
    EXPECT_EQ(readOnly.GetVector(1), data + 3);
    EXPECT_EQ(readOnly.GetDimension(), 3u);
}
