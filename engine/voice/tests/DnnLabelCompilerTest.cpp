/*
 * Loads text definitions of features and checks the number vectors compiled from them. The
 * definitions come as a block, a 64-bit byte count followed by the text, and Load turns its lines
 * into an ordered list of features. Position features are computed from a frame's timing and
 * context features from the strings of an analyzed label; Compile fills both kinds,
 * CompilePosition and CompileContext one each. The tests share a fixture whose Load replaces what
 * was loaded before, so compiling has to follow the Load it is meant for. The closing tests take
 * the line parser and the size-limited stream on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/SizeRestrictedInputStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/core/tests/StreamTestSources.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnFeatureDefinition.h"
#include "engine/voice/DnnLabelCompiler.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/LabelFixtures.h"

using namespace nwsinger2;
using nwsinger2::testing::FailingInput;
using nwsinger2::testing::FormBuilder;
using Timing = ITimingInfoGetter::TimingInfo;
namespace fixtures = nwsinger2::testing;

namespace {

// Ten position features followed by thirteen context features.
constexpr uint64_t kFeatureCount = 23;

// The count covers the text only and not its own eight bytes.
std::vector<uint8_t> BlockOf(const std::string& text) {
    return FormBuilder().U64(text.size()).Text(text).Bytes();
}

// A phoneme of four frames in three states of 1, 2 and 1 frames.
std::vector<Timing> FourFrames() {
    std::vector<Timing> frames(4);
    const uint8_t states[] = {0, 1, 1, 2};
    // The frame number starts again at 0 in each state, so only the middle state, with two frames,
    // reaches 1.
    const uint32_t inState[] = {0, 0, 1, 0};
    const uint32_t stateLengths[] = {1, 2, 2, 1};
    for (uint32_t f = 0; f < 4; ++f) {
        frames[f].phonemeIndex = 7;
        frames[f].stateIndex = states[f];
        frames[f].frameInPhoneme = f;
        frames[f].frameInState = inState[f];
        frames[f].phonemeLength = 4;
        frames[f].stateLength = stateLengths[f];
        frames[f].stateCount = 3;
    }
    return frames;
}

// The ten position features of the fixture block over the four frames.
std::vector<std::vector<double>> FourFramePositions() {
    // The height of a raised cosine a quarter of the way down from 1 to 0: (1 + cos 45°) / 2,
    // about 0.854.
    const double halfCosine = (1.0 + std::sqrt(0.5)) / 2.0;
    // The natural logarithm of the phoneme's four frames, scaled by a range of 2, about 0.693.
    const double logFour = std::log(4.0) / 2.0;
    // One row for each frame, with the columns in the order of the definitions.
    return {
        {0.0, 0.5, 0.25, 0.25, 0.5, 0.0, 0.0, 0.0, logFour, 0.25},
        {0.25, 0.25, 0.25, 0.25, 0.5, 1.0 / 3.0, halfCosine, 1.0, logFour, 0.5},
        {0.25, 0.25, 0.5, 0.25, 0.5, 2.0 / 3.0, 1.0, 1.0, logFour, 0.5},
        {0.5, 0.0, 0.25, 0.125, 0.5, 1.0, halfCosine, 0.0, logFour, 0.5},
    };
}

// One line of the label file the analysis of the Japanese test song gives.
std::string GoldenSongLabelLine(size_t index) {
    std::ifstream file(std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/songs/japanese-song.lab");
    std::string line;
    // The condition does all the work: it reads index + 1 lines and keeps the last. A file that
    // does not open leaves the line empty, which the caller's check of the prefix catches.
    for (size_t i = 0; i <= index && std::getline(file, line); ++i) {
    }
    return line;
}

// Every frame made here is the first of a one-frame state, so this suits features that look at the
// state or the phoneme but not at the place within a state.
Timing FrameOf(uint8_t state, uint8_t states, uint32_t frame, uint32_t frames) {
    Timing timing;
    timing.stateIndex = state;
    timing.stateCount = states;
    timing.frameInPhoneme = frame;
    timing.phonemeLength = frames;
    timing.frameInState = 0;
    timing.stateLength = 1;
    return timing;
}

class Compiler : public ::testing::Test {
protected:
    // The block and the stream are gone when this returns, so the compiler cannot keep pointers
    // into them.
    StatusCode Load(const std::string& text) {
        const std::vector<uint8_t> block = BlockOf(text);
        ConstMemoryStream stream(block.data(), block.size());
        return compiler_.Load(stream);
    }

    // The single feature of a one-line block.
    double One(const std::string& line, const Timing& timing, const FixedLengthStringList& contexts) {
        // This Load replaces whatever the test had loaded. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(Load(line), StatusCode::Success) << line;
        EXPECT_EQ(compiler_.GetSize(), 1u) << line;
        double value = -1.0;
        EXPECT_EQ(compiler_.Compile(contexts, timing, &value, 0, 1), StatusCode::Success) << line;
        return value;
    }

    // The fixture block's vectors over the four frames: their positions, then
    // the context features, the same in every frame.
    void ExpectFourFrameVectors(const FixedLengthStringList& contexts, const std::vector<double>& context) {
        // The context must hold exactly thirteen values, since the comparison below runs over all
        // 23 positions of the joined vector.
        const std::vector<std::vector<double>> positions = FourFramePositions();
        const std::vector<Timing> frames = FourFrames();
        for (size_t f = 0; f < frames.size(); ++f) {
            std::vector<double> expected = positions[f];
            expected.insert(expected.end(), context.begin(), context.end());
            // The expected values lie between 0 and 1, so a slot left at -1 shows up as a
            // mismatch.
            std::vector<double> vector(kFeatureCount, -1.0);
            ASSERT_EQ(compiler_.Compile(contexts, frames[f], vector.data(), 0, kFeatureCount), StatusCode::Success);
            for (size_t j = 0; j < kFeatureCount; ++j) EXPECT_NEAR(vector[j], expected[j], 1e-12) << f << " " << j;
        }
    }

    // The order of these members matters: the pool is built from the analyzer, and the compiler
    // from both.
    LabelAnalyzer analyzer_{kSingerLabelTemplate};
    LabelPatternPool pool_{analyzer_};
    DnnLabelCompiler compiler_{analyzer_, pool_};
    FixedLengthStringList ka_ = fixtures::SingerContextsOfKa();
};

}  // namespace

TEST_F(Compiler, CompilesTheFixtureIntoTheGoldenVectors) {
    ASSERT_EQ(Load(fixtures::kDefinitions), StatusCode::Success);
    ASSERT_EQ(compiler_.GetSize(), kFeatureCount);
    // Context features, the same in every frame.
    const std::vector<double> context = {
        1.0,           // C-Vowel: a
        1.0,           // L-Phone_k
        0.0,           // R-Phone_pau: s follows
        0.5,           // note length 50 of 100
        0.6,           // tempo 120 of 200
        0.0,           // next accent: xx
        50.0 / 120.0,  // D4
        48.0 / 120.0,  // C4
        52.0 / 120.0,  // E4
        6.0 / 11.0,    // mf
        17.0 / 39.0,   // m2
        21.0 / 39.0,   // p2
        0.25,          // flag 1a read as 1, of 4
    };
    ExpectFourFrameVectors(ka_, context);
}

TEST_F(Compiler, CompilesARealSongLabelIntoItsGoldenVectors) {
    // The "a" of "ka" in the Japanese test song: sung on D5 between C5 and
    // E5, a note of 60 at tempo 100, dynamics "n", a step of two semitones
    // on either side.
    const std::string text = GoldenSongLabelLine(3);
    // Stops here if the file is missing or its lines have moved, before the vectors are compared
    // with the wrong label.
    ASSERT_EQ(text.rfind("v@a^k-a+i=h_", 0), 0u) << text;
    FixedLengthStringList contexts;
    ASSERT_TRUE(analyzer_.Analyze(text, contexts));
    ASSERT_EQ(Load(fixtures::kDefinitions), StatusCode::Success);
    ASSERT_EQ(compiler_.GetSize(), kFeatureCount);
    const std::vector<double> context = {
        1.0,           // C-Vowel: a
        1.0,           // L-Phone_k
        0.0,           // R-Phone_pau: i follows
        0.6,           // note length 60 of 100
        0.5,           // tempo 100 of 200
        0.0,           // next accent: xx
        62.0 / 120.0,  // D5
        60.0 / 120.0,  // C5
        64.0 / 120.0,  // E5
        5.0 / 11.0,    // n
        17.0 / 39.0,   // m2
        21.0 / 39.0,   // p2
        0.0,           // flag 00
    };
    ExpectFourFrameVectors(contexts, context);
}

TEST_F(Compiler, KindsFollowTheDefinitions) {
    ASSERT_EQ(Load(fixtures::kDefinitions), StatusCode::Success);
    // Ten position features, then three patterns, three values, three notes, one dynamics mark,
    // two steps and, last, the flag, which is a value again. The order matches the golden vectors
    // above.
    const std::vector<uint8_t> kinds = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 6, 5, 5, 3};
    for (uint64_t j = 0; j < kFeatureCount; ++j) EXPECT_EQ(compiler_.GetKind(j), kinds[j]) << j;
}

TEST_F(Compiler, RangesSelectFeaturesAndLeaveTheOtherKindsUntouched) {
    ASSERT_EQ(Load(fixtures::kDefinitions), StatusCode::Success);
    const Timing frame = FourFrames()[1];
    std::vector<double> whole(kFeatureCount);
    ASSERT_EQ(compiler_.Compile(ka_, frame, whole.data(), 0, kFeatureCount), StatusCode::Success);

    std::vector<double> part(5, -1.0);
    // The end of the range is exclusive and writing starts at the front of the buffer: features 8
    // to 11 land in slots 0 to 3. The range crosses from position into context features.
    ASSERT_EQ(compiler_.Compile(ka_, frame, part.data(), 8, 12), StatusCode::Success);
    EXPECT_EQ(std::vector<double>(part.begin(), part.begin() + 4),
              std::vector<double>(whole.begin() + 8, whole.begin() + 12));
    EXPECT_EQ(part[4], -1.0);

    std::vector<double> tail(3, -1.0);
    // An end beyond the last feature is cut to the count, so only features 21 and 22 are written.
    ASSERT_EQ(compiler_.Compile(ka_, frame, tail.data(), 21, 1000), StatusCode::Success);
    EXPECT_EQ(tail[0], whole[21]);
    EXPECT_EQ(tail[1], whole[22]);
    EXPECT_EQ(tail[2], -1.0);

    std::vector<double> contextOnly(kFeatureCount, -1.0);
    // Each of the two partial calls skips the other kind but keeps its slot, so both calls on one
    // buffer would add up to what Compile gives.
    ASSERT_EQ(compiler_.CompileContext(ka_, contextOnly.data(), 0, kFeatureCount), StatusCode::Success);
    std::vector<double> positionOnly(kFeatureCount, -1.0);
    ASSERT_EQ(compiler_.CompilePosition(frame, positionOnly.data(), 0, kFeatureCount), StatusCode::Success);
    for (uint64_t j = 0; j < kFeatureCount; ++j) {
        const bool position = compiler_.GetKind(j) == DnnLabelCompiler::kPosition;
        EXPECT_EQ(contextOnly[j], position ? -1.0 : whole[j]) << j;
        EXPECT_EQ(positionOnly[j], position ? whole[j] : -1.0) << j;
    }
}

TEST_F(Compiler, EmptyBlockHasNoFeatures) {
    EXPECT_EQ(Load(""), StatusCode::Success);
    EXPECT_EQ(compiler_.GetSize(), 0u);
    // Comments, blank lines and lines of white space, a carriage return included, make no feature
    // and are no error.
    EXPECT_EQ(Load("# only a comment\n\n   \t\r\n  # and another\n"), StatusCode::Success);
    EXPECT_EQ(compiler_.GetSize(), 0u);
}

TEST_F(Compiler, LoadReplacesTheFeatures) {
    ASSERT_EQ(Load(fixtures::kDefinitions), StatusCode::Success);
    ASSERT_EQ(Load("Phone_Duration MIN=0 MAX=1"), StatusCode::Success);
    EXPECT_EQ(compiler_.GetSize(), 1u);
}

// The lines include missing limits, limits hidden behind a comment sign, unclosed braces and
// parentheses, an unknown name, and a wildcard directly before the placeholder.
TEST_F(Compiler, InvalidDefinitionsFailTheLoad) {
    const char* lines[] = {
        "Phone_Duration MIN=0",
        "Phone_Duration MAX=1",
        "Phone_Duration {} MIN=0",
        "Phone_Duration # MIN=0 MAX=1",
        "C-Vowel {*-a+*} MIN=0",
        "C-Vowel {*-a+*} MAX=",
        "C-Vowel {*-a+*",
        "C-Vowel {plain}",
        "C-Length {*@%d#*} MIN=0",
        "C-Length {*@%d#*} MIN= MAX=1",
        "C-Length {*@%d#*} MIN=0 MAX=1 LIMIT=3",
        "C-Length {*/Q:%d#*} MIN=0 MAX=1",
        "C-Length {*@*%d#*} MIN=0 MAX=1",
        "Unknown_Position MIN=0 MAX=1",
        "Pos_Cos_C-Frame_in_Phone() MIN=0 MAX=1",
        "Idx_C-State_in_Phone( MIN=0 MAX=1",
        "C-ja_JP_H {*}",
    };
    for (const char* line : lines) {
        // A good line comes first, so the failure is due to the second line, and one bad line is
        // enough to fail the whole load.
        EXPECT_EQ(Load(std::string("Phone_Duration MIN=0 MAX=1\n") + line + "\n"), StatusCode::IoError) << line;
    }
}

TEST_F(Compiler, FailedLineLeavesKindsAndFeaturesInStep) {
    EXPECT_EQ(Load("Phone_Duration MIN=0 MAX=8\nC-Vowel {plain}\n"), StatusCode::IoError);
    // The line before the bad one stays loaded even though Load failed, so a caller must go by the
    // status and not by the size.
    ASSERT_EQ(compiler_.GetSize(), 1u);
    double value = -1.0;
    EXPECT_EQ(compiler_.Compile(ka_, FourFrames()[0], &value, 0, 5), StatusCode::Success);
    // Four frames in a range of 0 to 8. The requested end of 5 is cut to the single feature.
    EXPECT_EQ(value, 0.5);
}

TEST_F(Compiler, LimitsThatAreNotNumbersThrow) {
    // Limits are converted during Load, so bad numbers throw there instead of giving IoError. The
    // last case shows that this also holds for a limit on a pattern question.
    EXPECT_THROW(Load("Phone_Duration MIN=low MAX=1"), std::invalid_argument);
    EXPECT_THROW(Load("Phone_Duration MIN=0 MAX=1e999"), std::out_of_range);
    EXPECT_THROW(Load("C-Vowel {*-a+*} CLIP_MIN=x"), std::invalid_argument);
}

TEST_F(Compiler, ShortBlocksFailAndCutCountsThrow) {
    std::vector<uint8_t> block = BlockOf("Phone_Duration MIN=0 MAX=1\n");
    // The count now promises one byte more than the stream has, which is reported as a status.
    block.pop_back();
    ConstMemoryStream shortStream(block.data(), block.size());
    EXPECT_EQ(compiler_.Load(shortStream), StatusCode::IoError);
    // Three bytes cannot hold the 64-bit count itself; that failure is an exception, not a status.
    const std::vector<uint8_t> cut = {1, 0, 0};
    ConstMemoryStream cutStream(cut.data(), cut.size());
    EXPECT_THROW(compiler_.Load(cutStream), StreamException);
}

// A line the failure cut off could pass for a shorter definition.
TEST_F(Compiler, AStreamThatFailsPartWayFailsTheLoadAndKeepsOnlyWholeLines) {
    const std::string text = "Phone_Duration MIN=0 MAX=8\nPos_C-Frame_in_State(Fw) MIN=0 MAX=40\n";
    const std::vector<uint8_t> bytes = BlockOf(text);
    const std::string block(bytes.begin(), bytes.end());
    // The length of the count in front of the text, so the cases can give their cut as a place in
    // the text.
    const size_t textStart = block.size() - text.size();
    struct Case {
        const char* what;
        size_t good;
        uint64_t features;
    };
    // The third cut leaves "MAX=4" of "MAX=40", which would parse as a valid but wrong limit. In
    // the last case only the line feed is missing. A last line without one is accepted when the
    // block ends normally, but not when the stream fails there.
    const Case cases[] = {
        {"inside the first line", textStart + 5, 0},
        {"between the lines", textStart + text.find("Pos_"), 1},
        {"inside a limit of the last line", textStart + text.rfind("0\n"), 1},
        {"at the last line feed", block.size() - 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Delivers the first c.good bytes and then fails.
        FailingInput broken(block, c.good);
        EXPECT_EQ(compiler_.Load(broken), StatusCode::IoError);
        EXPECT_EQ(compiler_.GetSize(), c.features);
    }
    FailingInput whole(block, block.size());
    EXPECT_EQ(compiler_.Load(whole), StatusCode::Success);
    EXPECT_EQ(compiler_.GetSize(), 2u);
}

TEST_F(Compiler, BlockEndsAtItsCount) {
    std::vector<uint8_t> block = BlockOf("Phone_Duration MIN=0 MAX=1\n");
    // These bytes would parse as a definition, so reading past the count would show up as a second
    // feature.
    const std::string after = "Phoneme_Duration MIN=0 MAX=1\n";
    block.insert(block.end(), after.begin(), after.end());
    ConstMemoryStream stream(block.data(), block.size());
    EXPECT_EQ(compiler_.Load(stream), StatusCode::Success);
    EXPECT_EQ(compiler_.GetSize(), 1u);
    // The stream stops right behind the block, where whatever follows can be read.
    EXPECT_EQ(stream.GetPosition(), block.size() - after.size());
}

TEST_F(Compiler, StatePositionSteps) {
    // States are numbered from 2 here: state 3 counts as 5, and (5 - 2) / (6 - 2) = 0.75.
    const char* line = "Pos_C-State_in_Phone(Fw) MIN=2 MAX=6";
    const double expected[] = {0.0, 0.25, 0.5, 0.75, 1.0};
    for (uint8_t s = 0; s < 5; ++s) EXPECT_DOUBLE_EQ(One(line, FrameOf(s, 5, s, 5), ka_), expected[s]);
}

TEST_F(Compiler, DurationRows) {
    const Timing frame = FrameOf(0, 1, 2, 6);
    const double phone = One("Phone_Duration MIN=0 MAX=10", frame, ka_);
    // The phoneme's six frames over a range of 10. The next two names are other spellings of the
    // same feature.
    EXPECT_DOUBLE_EQ(phone, 0.6);
    EXPECT_DOUBLE_EQ(One("Phoneme_Duration MIN=0 MAX=10", frame, ka_), phone);
    EXPECT_DOUBLE_EQ(One("Phone_Duration_In_Frames MIN=0 MAX=10", frame, ka_), phone);
    // A phoneme of a single frame counts as 50 percent in both directions.
    EXPECT_DOUBLE_EQ(One("Pos_Percent_C-Frame_in_Phone(Fw) MIN=0 MAX=100", FrameOf(0, 1, 0, 1), ka_), 0.5);
    EXPECT_DOUBLE_EQ(One("Pos_Percent_C-Frame_in_Phone(Bw) MIN=0 MAX=100", FrameOf(0, 1, 0, 1), ka_), 0.5);
    // From frame 2 of 6 there are 6 - 2 = 4 frames to the end, the current one included.
    EXPECT_DOUBLE_EQ(One("Log_Pos_C-Frame_in_Phone(Bw) MIN=0 MAX=10", frame, ka_), std::log(4.0) / 10.0);
    EXPECT_DOUBLE_EQ(One("Pos_to_Half_C-Frame_in_Phone(Bw) MIN=0 MAX=10", frame, ka_), 0.3);
}

TEST_F(Compiler, PositionToHalfCountsFramesUpToTheMidpoint) {
    // Six frames: the half is 3. Forward counts frames from the start, backward
    // frames to the end, each at most the half.
    const struct {
        uint32_t frame;
        double forward;
        double backward;
    } rows[] = {
        {0, 0.1, 0.3}, {1, 0.2, 0.3}, {2, 0.3, 0.3}, {3, 0.3, 0.3}, {4, 0.3, 0.2}, {5, 0.3, 0.1},
    };
    for (const auto& row : rows) {
        // For frame 4 of 6, forward counts 5 and is held at 3, which gives 0.3; backward counts
        // the 2 frames left, which gives 0.2.
        const Timing frame = FrameOf(0, 1, row.frame, 6);
        EXPECT_DOUBLE_EQ(One("Pos_to_Half_C-Frame_in_Phone(Fw) MIN=0 MAX=10", frame, ka_), row.forward) << row.frame;
        EXPECT_DOUBLE_EQ(One("Pos_to_Half_C-Frame_in_Phone(Bw) MIN=0 MAX=10", frame, ka_), row.backward) << row.frame;
    }
}

TEST_F(Compiler, CosineShapeOverThreeFrames) {
    // The expected values fit a frame f of n lying at 3f / n along the four digits. Three frames
    // then fall on the digits 0, 1 and 1, and the final 0 is not reached.
    const char* line = "Pos_Cos_C-Frame_in_Phone(0110) MIN=0 MAX=1";
    const double expected[] = {0.0, 1.0, 1.0};
    for (uint32_t f = 0; f < 3; ++f) EXPECT_DOUBLE_EQ(One(line, FrameOf(0, 1, f, 3), ka_), expected[f]);
    // A single digit gives the same value wherever the frame lies.
    EXPECT_DOUBLE_EQ(One("Pos_Cos_C-Frame_in_Phone(1) MIN=0 MAX=1", FrameOf(0, 1, 1, 3), ka_), 1.0);
    EXPECT_DOUBLE_EQ(One("Pos_Cos_C-Frame_in_Phone(0) MIN=0 MAX=1", FrameOf(0, 1, 2, 3), ka_), 0.0);
}

TEST_F(Compiler, FeaturesThatCannotBeComputedStopTheCompile) {
    // The digits 012 pass Load; that they cannot be computed only comes out when the feature is
    // compiled.
    ASSERT_EQ(Load("Phone_Duration MIN=0 MAX=1\nPos_Cos_C-Frame_in_Phone(012) MIN=0 MAX=1\n"
                   "Phoneme_Duration MIN=0 MAX=1\n"),
              StatusCode::Success);
    std::vector<double> vector(3, -1.0);
    EXPECT_EQ(compiler_.Compile(ka_, FrameOf(0, 1, 0, 2), vector.data(), 0, 3), StatusCode::LogicError);
    // The first feature was already written: two frames exceed MAX=1 and are held at 1. The
    // failing feature and the one after it keep their old values.
    EXPECT_EQ(vector, (std::vector<double>{1.0, -1.0, -1.0}));
    // A timing left at its defaults cannot be compiled.
    Timing untimed;
    EXPECT_EQ(compiler_.CompilePosition(untimed, vector.data(), 0, 1), StatusCode::LogicError);
}

TEST_F(Compiler, StateIndexRow) {
    ASSERT_EQ(Load("Idx_C-State_in_Phone(3) MIN=0 MAX=1"), StatusCode::Success);
    for (uint8_t s = 0; s < 5; ++s) {
        double value = -1.0;
        ASSERT_EQ(compiler_.CompilePosition(FrameOf(s, 5, s, 5), &value, 0, 1), StatusCode::Success);
        // With states numbered from 2, the 3 in parentheses means state 1.
        EXPECT_EQ(value, s == 1 ? 1.0 : 0.0) << int{s};
    }
    // Five states are numbered 2 to 6, so 1 and 7 lie just outside on either side.
    for (const char* line : {"Idx_C-State_in_Phone(1) MIN=0 MAX=1", "Idx_C-State_in_Phone(7) MIN=0 MAX=1"}) {
        ASSERT_EQ(Load(line), StatusCode::Success);
        double value = -1.0;
        EXPECT_EQ(compiler_.CompilePosition(FrameOf(0, 5, 0, 5), &value, 0, 1), StatusCode::LogicError) << line;
    }
    ASSERT_EQ(Load("Idx_C-State_in_Phone(two) MIN=0 MAX=1"), StatusCode::Success);
    double value = 0.0;
    // Unlike the limits, the text in parentheses is converted only when compiling, so Load
    // succeeds and the exception comes here.
    EXPECT_THROW(compiler_.CompilePosition(FrameOf(0, 5, 0, 5), &value, 0, 1), std::invalid_argument);
}

TEST_F(Compiler, ValueQuestions) {
    const Timing frame = FrameOf(0, 1, 0, 1);
    const uint64_t length = fixtures::SingerContextIndex('e', 7);
    const char* line = "C-Note_Length {*@%d#*} MIN=-1 MAX=1";
    FixedLengthStringList contexts = ka_;
    contexts.Set(length, "xx");
    // The feature itself is 0 for "xx". A value of 0 scaled into -1 to 1 would have given 0.5.
    EXPECT_EQ(One(line, frame, contexts), 0.0);
    contexts.Set(length, "x");
    EXPECT_EQ(One(line, frame, contexts), 0.0);
    contexts.Set(length, "");
    EXPECT_EQ(One(line, frame, contexts), 0.5);
    contexts.Set(length, "0.5abc");
    // The number at the front is used and the rest ignored: (0.5 + 1) / 2 = 0.75.
    EXPECT_EQ(One(line, frame, contexts), 0.75);
    contexts.Set(length, "-7");
    // Clipping comes before scaling: -7 is raised to -2, and (-2 + 4) / 8 = 0.25.
    EXPECT_EQ(One("C-Note_Length {*@%d#*} MIN=-4 MAX=4 CLIP_MIN=-2", frame, contexts), 0.25);
    contexts.Set(length, "JPN");
    ASSERT_EQ(Load(line), StatusCode::Success);
    double value = 0.0;
    // Text with no number at the front throws while compiling, except for the "x" and "xx" above.
    EXPECT_THROW(compiler_.CompileContext(contexts, &value, 0, 1), std::invalid_argument);
}

TEST_F(Compiler, NoteQuestions) {
    const Timing frame = FrameOf(0, 1, 0, 1);
    const uint64_t pitch = fixtures::SingerContextIndex('e', 1);
    // Although the name and the pattern mention C0, the result is the pitch itself in semitones
    // above C0, divided by 120.
    const char* line = "C-Note_Abs_Scale<=C0 {*/E:C0]*}";
    FixedLengthStringList contexts = ka_;
    struct Case {
        const char* name;
        double value;
    };
    // A4 is 4 * 12 + 9 = 57 and B9 is 9 * 12 + 11 = 119. "C#4" is not read as a note and gives 0,
    // the same as C0 and "xx".
    for (const Case& c :
         {Case{"A4", 57.0 / 120.0}, Case{"C0", 0.0}, Case{"B9", 119.0 / 120.0}, Case{"C#4", 0.0}, Case{"xx", 0.0}}) {
        contexts.Set(pitch, c.name);
        EXPECT_DOUBLE_EQ(One(line, frame, contexts), c.value) << c.name;
    }
    // Both lines are valid yet add no feature, so the number of features can be smaller than the
    // number of definition lines.
    ASSERT_EQ(Load("C-Note_Abs_Scale<=Db0 {*/E:Db0]*}\nC-Note_Dynamic<=mp {*-mp^*}\n"), StatusCode::Success);
    EXPECT_EQ(compiler_.GetSize(), 0u);
}

TEST_F(Compiler, AccentQuestionsReadTheJapaneseTalkerFormat) {
    // The format has to be set before the questions are loaded and compiled, as the fixture starts
    // with the singer's label format.
    analyzer_.SetFormat(kJapaneseTalkerLabelTemplate);
    FixedLengthStringList contexts;
    for (int i = 0; i < 50; ++i) contexts.Add("0");
    const Timing frame = FrameOf(0, 1, 0, 1);
    struct Case {
        const char* first;
        const char* second;
        double high;
    };
    // A high of -1 marks pairs in which one entry is no number; for those, neither question holds.
    const Case cases[] = {{"0", "0", 1.0},  {"2", "1", 0.0}, {"-1", "1", 0.0},
                          {"-1", "2", 1.0}, {"xx", "1", -1}, {"1", "x", -1}};
    for (const Case& c : cases) {
        contexts.Set(5, c.first);
        contexts.Set(6, c.second);
        const double high = One("C-ja_JP_H {*/A:*}", frame, contexts);
        const double low = One("C-ja_JP_L {*/A:*}", frame, contexts);
        const double longer = One("C-ja_JP_High {*}", frame, contexts);
        if (c.high < 0) {
            EXPECT_EQ(high, 0.0);
            EXPECT_EQ(low, 0.0);
        } else {
            EXPECT_EQ(high, c.high) << c.first << " " << c.second;
            // For a readable pair exactly one of the two questions holds, so their values add up
            // to 1.
            EXPECT_EQ(low, 1.0 - c.high) << c.first << " " << c.second;
        }
        // The longer name is not taken for the H question; it gives the same value as the L
        // question.
        EXPECT_EQ(longer, low);
    }
}

TEST(DnnFeatureDefinition, PercentRunsAndPlaceholders) {
    // A run of percent signs shrinks to one, but in front of a "d" two remain.
    EXPECT_EQ(ReducePercentRuns("a%%%%b"), "a%b");
    EXPECT_EQ(ReducePercentRuns("*%%%d^*"), "*%%d^*");
    EXPECT_EQ(ReducePercentRuns("%%d"), "%%d");
    EXPECT_EQ(ReducePercentRuns("a%b"), "a%b");
    EXPECT_TRUE(HasValuePlaceholder("%d"));
    EXPECT_TRUE(HasValuePlaceholder("*/E:%d]*"));
    // One or three signs before the "d" make a placeholder, two make literal text. The question
    // has to be asked before runs are reduced, because reducing turns three signs into two.
    EXPECT_TRUE(HasValuePlaceholder("*%%%d^*"));
    EXPECT_FALSE(HasValuePlaceholder("%%d"));
    EXPECT_FALSE(HasValuePlaceholder("*a%%d*"));
    EXPECT_FALSE(HasValuePlaceholder("*-a+*"));
}

TEST_F(Compiler, PercentSignsInBraces) {
    // Three percent signs and a "d": the delimiter "%" before a value.
    ASSERT_EQ(Load("C-Flag_p8 {*%%%d^*} MIN=0 MAX=1\nC-Literal {*^%%d_*}\n"), StatusCode::Success);
    EXPECT_EQ(compiler_.GetKind(0), DnnLabelCompiler::kValueQuestion);
    EXPECT_EQ(compiler_.GetKind(1), DnnLabelCompiler::kPatternQuestion);
    FixedLengthStringList contexts = ka_;
    contexts.Set(fixtures::SingerContextIndex('p', 8), "1");
    double value = 0.0;
    ASSERT_EQ(compiler_.CompileContext(contexts, &value, 0, 1), StatusCode::Success);
    EXPECT_EQ(value, 1.0);
}

TEST(DnnFeatureDefinition, ParsesItemsInAnyOrder) {
    DnnFeatureDefinition definition;
    // The later MAX wins, everything behind the comment sign is ignored, and limits are kept as
    // text, so parsing alone converts no number.
    ASSERT_TRUE(ParseDefinitionLine(" C-Length\t CLIP_MAX=9 {*@%d#*} MAX=1 MIN=0 MAX=2 # MIN=x", definition));
    EXPECT_EQ(definition.name, "C-Length");
    EXPECT_EQ(definition.braces, "*@%d#*");
    EXPECT_EQ(definition.min.text, "0");
    EXPECT_EQ(definition.max.text, "2");
    EXPECT_TRUE(definition.clipMax.given);
    EXPECT_EQ(definition.clipMax.text, "9");
    EXPECT_FALSE(definition.clipMin.given);
    // The first closing brace ends the pattern, and the text left behind it is no valid item.
    // Spaces inside the braces are kept, as the next line shows.
    ASSERT_TRUE(ParseDefinitionLine("Q {a b } c}", definition) == false);
    ASSERT_TRUE(ParseDefinitionLine("Q {a b }", definition));
    EXPECT_EQ(definition.braces, "a b ");
}

TEST(SizeRestrictedInputStream, ReadsUpToItsSize) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5};
    ConstMemoryStream source(bytes.data(), bytes.size());
    SizeRestrictedInputStream limited(source, 3);
    uint8_t buffer[8] = {};
    EXPECT_EQ(limited.Read(buffer, 2), 2u);
    // Eight bytes are asked for but only one is left within the limit; the read after it gives 0
    // as the end.
    EXPECT_EQ(limited.Read(buffer, 8), 1u);
    EXPECT_EQ(limited.Read(buffer, 8), 0u);
    EXPECT_EQ(limited.GetConsumed(), 3u);
    EXPECT_EQ(source.GetPosition(), 3u);
    // Starts at byte 3 of the same source, so only two bytes remain although the limit is 10. The
    // consumed count tells what was delivered, not what was allowed.
    SizeRestrictedInputStream beyond(source, 10);
    EXPECT_EQ(beyond.Read(buffer, 8), 2u);
    EXPECT_EQ(beyond.Read(buffer, 8), 0u);
    EXPECT_EQ(beyond.GetConsumed(), 2u);
}
