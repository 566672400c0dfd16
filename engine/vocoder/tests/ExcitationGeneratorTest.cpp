/*
 * Tests the generator that turns a stream of log pitch values and a stream of band values into
 * frames of excitation samples. The fixture's in-memory readers feed it, count the calls that
 * reach them and can be told to fail, while Read() writes into a block of 120 samples per frame.
 * The tests cover the conversion of pitch to period, refused arguments, keeping both sources at
 * the same frame, and restarting. The last test compares reads that are given a task manager with
 * a plain pass, bit by bit.
 */
#include "engine/vocoder/ExcitationGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/core/TaskManager.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/vocoder/tests/LongExcitationInput.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

class ExcitationSources : public ::testing::Test {
protected:
    ExcitationSources() {
        // Frames 0, 2 and 4 are voiced at 400 Hz and frames 1 and 3 carry the unvoiced marker, so
        // reading two frames shows both kinds.
        for (uint64_t i = 0; i < 5; ++i) logF0.GetFrames()(i, 0) = i % 2 == 0 ? std::log(400.0) : NoValue;
    }
    MatrixParameterReader<double> logF0{Matrix<double>(5, 1)};
    MatrixParameterReader<double> bands{Matrix<double>(5, 22)};
    // Room for ten frames of 120 samples, twice what the sources hold, so a Read(5) stays inside
    // it.
    std::vector<double> buffer = std::vector<double>(10 * 120, 0.0);
    VectorParameterWrapper<double> block{buffer.data(), 120};
};

}  // namespace

TEST(ExcitationGenerator, PeriodConfinesThePitchTo20HertzTo20Kilohertz) {
    MatrixParameterReader<double> unused{Matrix<double>(1, 1)};
    ExcitationGenerator generator(unused, unused, 48000, 0, true, 0, 1);
    struct Case {
        double logF0;
        double period;
        const char* what;
    };
    // The period is 48000 divided by the pitch, once the pitch is held to its range: 48000 / 20 =
    // 2400, 48000 / 20000 = 2.4 and 48000 / 200 = 240. Of these inputs only the marker gives 0.
    // The value 10000 above -1e10 must still give 2400, so a loose relative comparison with the
    // marker would fail here.
    const Case cases[] = {
        {NoValue, 0.0, "the unvoiced marker"},        {2.995732273553991, 2400.0, "exactly ln 20"},
        {-50.0, 2400.0, "any other very low value"},  {-1e10 + 1e-6 * 1e10, 2400.0, "next to the marker"},
        {9.903487552536127, 2.4, "exactly ln 20000"}, {12.0, 2.4, "above 20 kHz"},
        {std::log(200.0), 240.0, "200 Hz"},
    };
    for (const Case& c : cases) EXPECT_NEAR(generator.GetPeriod(c.logF0), c.period, 1e-9) << c.what;
}

TEST(ExcitationGenerator, UnknownExcitationTypeIsRefused) {
    MatrixParameterReader<double> unused{Matrix<double>(1, 1)};
    for (int type : {4, -1}) {
        try {
            // The refusal has to come from the constructor itself; the next line is reached only
            // if nothing was thrown.
            ExcitationGenerator generator(unused, unused, 48000, type, true, 0, 22);
            ADD_FAILURE() << type;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "ExcitationGenerator() Unknown excitation type.");
        }
    }
}

TEST_F(ExcitationSources, EachFrameIsOneExcitationFrameFromItsPitch) {
    ExcitationGenerator generator(logF0, bands, 48000, 0, true, 0, 22);
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(generator.Read(2, block), 2u);
    // 400 Hz is a period of 120 samples: one pulse of sqrt(120) at the onset,
    // the whole train lowered by its mean, 1 / sqrt(120).
    EXPECT_DOUBLE_EQ(buffer[0], std::sqrt(120.0) - 1.0 / std::sqrt(120.0));
    EXPECT_DOUBLE_EQ(buffer[1], -1.0 / std::sqrt(120.0));
    EXPECT_NE(buffer[120 + 5], 0.0) << "the unvoiced frame is noise";
    EXPECT_EQ(generator.GetPosition(), 2u);
    // A block of width 0 is accepted as long as no frame is asked for; the same block with one
    // frame must throw.
    VectorParameterWrapper<double> empty(buffer.data(), 0);
    EXPECT_EQ(generator.Read(0, empty), 0u);
    EXPECT_THROW(generator.Read(1, empty), SynthesizerException);
}

TEST_F(ExcitationSources, ShortLogF0ShortensTheReadAndRealignsTheBands) {
    // Log F0 now ends after frame 2 while the bands still have five frames. A Read(5) can give
    // only three, and the bands must then stand at 3, not 5, or the next read would pair pitch and
    // bands of different frames.
    logF0.GetFrames().Resize(3, 1);
    ExcitationGenerator generator(logF0, bands, 48000, 1, true, 0, 22);
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(generator.Read(5, block), 3u);
    EXPECT_EQ(bands.GetPosition(), 3u);
    EXPECT_EQ(generator.Read(5, block), 0u);
    EXPECT_EQ(bands.GetPosition(), 3u);
}

TEST_F(ExcitationSources, SeekMovesBothSourcesOnlyWhenThePositionChanges) {
    ExcitationGenerator generator(logF0, bands, 48000, 0, true, 0, 22);
    ASSERT_TRUE(generator.Open());
    EXPECT_EQ(generator.Seek(0, FROM_BEGIN), 0);
    // A seek to the current position must reach neither source, which the readers' own seek
    // counters show.
    EXPECT_EQ(logF0.seeks + bands.seeks, 0);
    EXPECT_EQ(generator.Seek(3, FROM_CURRENT), 3);
    EXPECT_EQ(logF0.GetPosition(), 3u);
    EXPECT_EQ(bands.GetPosition(), 3u);
    // Seeking from the end is refused even with offset 0.
    EXPECT_THROW(generator.Seek(0, FROM_END), SynthesizerException);
}

TEST_F(ExcitationSources, SeekKeepsPendingExcitationUntilReset) {
    // Both generators draw on the same two readers, so their reads cannot be interleaved: a
    // finishes before b is opened, and the comparison needs b to start at frame 0 as well.
    ExcitationGenerator a(logF0, bands, 48000, 1, true, 0, 22), b(logF0, bands, 48000, 1, true, 0, 22);
    std::vector<double> first(120), second(120);
    VectorParameterWrapper<double> one(first.data(), 120), other(second.data(), 120);
    ASSERT_TRUE(a.Open());
    a.Read(1, one);
    a.Seek(0, FROM_BEGIN);
    // The seek only takes the sources back to frame 0. The mixed excitation (type 1) delays its
    // output through filters, so the first read leaves samples pending, and without this call they
    // would be added to the repeated frame.
    a.ResetExcitation();
    a.Read(1, one);
    ASSERT_TRUE(b.Open());
    b.Read(1, other);
    EXPECT_EQ(first, second) << "after ResetExcitation the frame comes out as from a fresh start";
}

TEST_F(ExcitationSources, OpenAndCloseReachBothSources) {
    ExcitationGenerator generator(logF0, bands, 48000, 2, true, 1, 22);
    bands.openResult = false;
    EXPECT_FALSE(generator.Open());
    // Close() must reach both sources even though Open() has just failed on one of them.
    generator.Close();
    EXPECT_EQ(logF0.opens, 1);
    EXPECT_EQ(logF0.closes + bands.closes, 2);
}

TEST(ExcitationGenerator, AReadSplitOverWorkersGivesTheSamplesOfOnePass) {
    TaskManager stopped;  // takes no task: the reading thread excites every span
    TaskManager running;
    ASSERT_TRUE(running.Initialize(3));
    const struct {
        int type;
        bool soft;
        int random;
        double delayScale;
        const char* what;
    } cases[] = {
        {1, true, 0, 1.0, "mixed, soft decisions, Gaussian noise"},
        {1, false, 1, 1.0, "mixed, hard decisions, +1/-1 noise"},
        // Delays of up to two periods reach several frames ahead, some of
        // them round the ring.
        {1, true, 0, 5.0, "mixed, delays far ahead"},
        {2, true, 0, 1.0, "fast mixed"},
        {0, true, 0, 1.0, "simple, which is never split"},
    };
    for (const auto& c : cases) {
        LongExcitationInput input(c.delayScale);
        // The reference pass gets no task manager and reads with a block size of 50; the passes
        // below differ from it in both.
        const std::vector<double> expected = input.Excite(c.type, c.soft, c.random, nullptr, {50});
        ASSERT_EQ(expected.size(), LongExcitationInput::kFrames * LongExcitationInput::kFrameLength) << c.what;
        for (TaskManager* workers : {&stopped, &running}) {
            for (const std::vector<uint64_t>& blocks :
                 {std::vector<uint64_t>{200}, std::vector<uint64_t>{97, 13, 41}}) {
                const std::vector<double> split = input.Excite(c.type, c.soft, c.random, workers, blocks);
                ASSERT_EQ(split.size(), expected.size()) << c.what;
                // Compared as bytes, not within a tolerance: the split must not even change the
                // order in which contributions are summed, since that could alter the last bits.
                EXPECT_EQ(std::memcmp(split.data(), expected.data(), expected.size() * sizeof(double)), 0)
                    << c.what << ", " << (workers == &stopped ? "no" : "three") << " workers, first block "
                    << blocks[0];
            }
        }
    }
}
