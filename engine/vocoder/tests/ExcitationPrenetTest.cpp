/*
 * Tests the stage that passes excitation frames, with optional latent frames beside them, through
 * a network run on fixed-length segments and gives the result out frame by frame. A scripted
 * module stands in for the network: it returns twice the excitation and records the input rows of
 * each run, so the tests can check both the samples that come out and what the network was shown.
 * Each run yields the segment length less its left and right context, and frames left over are
 * held for later reads. Other tests cover seeking, error texts, and opening and closing the
 * sources.
 */
#include "engine/vocoder/ExcitationPrenet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/vocoder/tests/NeuralVocoderTestParts.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// Samples per frame, kept small so that each value can be checked by hand.
constexpr uint64_t kPeriod = 4;

// Excitation sample l of frame f is f + l / 100; the latent value of frame f is f + 0.4.
Matrix<double> Excitation(uint64_t frames) {
    // Each value tells where it came from: 3.02 is sample 2 of frame 3, so a shifted row or sample
    // shows up as a wrong number.
    Matrix<double> samples(frames, kPeriod);
    for (uint64_t f = 0; f < frames; ++f)
        for (uint64_t l = 0; l < kPeriod; ++l) samples(f, l) = static_cast<double>(f) + l / 100.0;
    return samples;
}

// A prenet over the scripted network, which gives out twice the excitation.
class PrenetUnderTest {
public:
    // Passing withLatent as false gives the prenet a null latent source; the latent reader is
    // still built but not connected.
    PrenetUnderTest(const VocoderGeometry& geometry, uint64_t frames, bool withLatent = true)
        : module(geometry.frameDimension, geometry.left, geometry.period, 0),
          held(module, geometry),
          excitation(Excitation(frames)),
          latent(AcousticStreams(frames).latent.GetFrames()),
          prenet(held.model, excitation, withLatent ? &latent : nullptr, AcousticStreams::kLatentDimension) {
        module.echoSamples = true;
    }

    // Returns only the samples of the frames really read, so a short read gives a shorter vector
    // and the end of the song an empty one.
    std::vector<double> Read(uint64_t count) {
        std::vector<double> buffer(count * kPeriod);
        VectorParameterWrapper<double> out(buffer.data(), kPeriod);
        buffer.resize(prenet.Read(count, out) * kPeriod);
        return buffer;
    }

    // The order of these members matters: held is built from module, and prenet from held.model
    // and the two readers. They are initialised in this order and destroyed in reverse, so the
    // prenet goes before what it was built on.
    ScriptedVocoderModule module;
    InitializedModel held;
    MatrixParameterReader<double> excitation;
    MatrixParameterReader<double> latent;
    ExcitationPrenet prenet;
};

}  // namespace

TEST(ExcitationPrenet, RefinedExcitationComesWithoutDelayAndTheLastSegmentEndsTheSong) {
    // Frames per run are 5, 3, 4 and 5. Twenty frames fill four runs exactly; the other songs end
    // inside a segment. The block sizes make reads stop within a run, and in the third case one
    // read spans all four runs.
    const struct {
        VocoderGeometry geometry;
        uint64_t frames;
        uint64_t block;
        bool withLatent;
    } cases[] = {
        {{8, 2, 1, kPeriod, 1, 1}, 20, 7, true},
        {{10, 4, 3, kPeriod, 1, 1}, 5, 2, true},
        {{6, 0, 2, kPeriod, 1, 1}, 13, 13, true},
        {{8, 2, 1, kPeriod, 3, 1}, 11, 4, false},
    };
    for (const auto& c : cases) {
        const VocoderGeometry& g = c.geometry;
        PrenetUnderTest test(g, c.frames, c.withLatent);
        ASSERT_TRUE(test.prenet.Open());
        std::vector<double> samples;
        // A short block does not end the loop; only a read that gives no frame does.
        for (std::vector<double> block; !(block = test.Read(c.block)).empty();)
            samples.insert(samples.end(), block.begin(), block.end());
        ASSERT_EQ(samples.size(), c.frames * kPeriod) << c.frames;
        for (uint64_t f = 0; f < c.frames; ++f)
            for (uint64_t l = 0; l < kPeriod; ++l)
                EXPECT_NEAR(samples[f * kPeriod + l], 2.0 * (f + l / 100.0), 1e-4) << f << "," << l;

        const uint64_t perRun = g.segment - g.left - g.right;
        // Rounded up, as a partly filled last segment still costs a run: 13 frames at 4 per run
        // make (13 + 3) / 4 = 4 runs.
        ASSERT_EQ(test.module.runs.size(), (c.frames + perRun - 1) / perRun);
        for (size_t r = 0; r < test.module.runs.size(); ++r) {
            const auto& run = test.module.runs[r];
            for (uint64_t j = 0; j < g.segment; ++j) {
                // The frame that row j of run r stands for. In the first case run 0 starts at
                // frame -2 and run 3 ends at 15 + 7 - 2 = 20, one past the last frame. The casts
                // to signed keep the rows before the song negative instead of wrapping round.
                const int64_t frame = static_cast<int64_t>(r * perRun + j) - static_cast<int64_t>(g.left);
                const bool real = frame >= 0 && frame < static_cast<int64_t>(c.frames);
                // Rows outside the song show the nearest real frame: frame -2 becomes 0 and frame
                // 20 of a 20-frame song becomes 19.
                const double shown = static_cast<double>(std::clamp<int64_t>(frame, 0, c.frames - 1));
                // Fill rows: silent excitation, the nearest latent frame.
                EXPECT_NEAR(run.frameFeatures[j * g.frameDimension], c.withLatent ? shown + 0.4 : 0.0, 1e-5)
                    << "run " << r << " row " << j;
                for (uint64_t l = 0; l < kPeriod; ++l)
                    EXPECT_NEAR(run.sampleFeatures[j * kPeriod + l], real ? frame + l / 100.0 : 0.0, 1e-5)
                        << "run " << r << " row " << j;
            }
        }
    }
}

TEST(ExcitationPrenet, SeeksKeepOrDropTheHeldFramesAsTheVocoderDoes) {
    PrenetUnderTest test({8, 2, 1, kPeriod, 1, 1}, 20);
    ASSERT_TRUE(test.prenet.Open());
    test.Read(4);
    // The first run gave frames 0 to 4, so frame 1 is still held and is given out again (2 * 1 =
    // 2.0) without another run.
    EXPECT_EQ(test.prenet.Seek(1, FROM_BEGIN), 1);
    EXPECT_NEAR(test.Read(1)[0], 2.0, 1e-5);
    EXPECT_EQ(test.module.runs.size(), 1u);
    // Frame 12 lies outside the held frames, so they are dropped and the network starts afresh
    // there, not as a continuation.
    EXPECT_EQ(test.prenet.Seek(12, FROM_BEGIN), 12);
    EXPECT_NEAR(test.Read(1)[0], 24.0, 1e-5);
    ASSERT_EQ(test.module.runs.size(), 2u);
    EXPECT_FALSE(test.module.runs[1].continuing);
    // Frames 13 to 17 are wanted. The second run holds up to frame 16, so frame 17 takes a third
    // run, which follows directly on the second and is marked as continuing.
    EXPECT_NEAR(test.Read(5)[0], 26.0, 1e-5);
    ASSERT_EQ(test.module.runs.size(), 3u);
    EXPECT_TRUE(test.module.runs[2].continuing);
}

TEST(ExcitationPrenet, ErrorsNameThePrenet) {
    PrenetUnderTest test({8, 2, 1, kPeriod, 1, 1}, 20);
    ASSERT_TRUE(test.prenet.Open());
    std::vector<double> buffer(2 * kPeriod);
    // One sample narrower than the frame period, which must be refused.
    VectorParameterWrapper<double> narrow(buffer.data(), kPeriod - 1);
    EXPECT_EQ(ErrorOf([&] { test.prenet.Read(1, narrow); }),
              "ExcitationPrenet::Read() Dimension of parameters is wrong.");
    // No frame is held yet, so the next read has to run the network and meets the failure.
    test.module.fails = true;
    EXPECT_EQ(ErrorOf([&] { test.Read(1); }), "ExcitationPrenet::Read() Failed to run DNN.");
}

TEST(ExcitationPrenet, SourcesThatCannotFollowAreNamed) {
    NeuralVocoderModel model;
    ScriptedVocoderModule module(1, 2, kPeriod, 0);
    InitializeModel(model, module, {8, 2, 1, kPeriod, 1, 1});
    {
        // At five frames per run, the twelve frames asked for below take three runs. The test
        // makes no seek of its own: the expected error comes from one the prenet makes while
        // reading.
        SeekLimitedReader excitation(Excitation(20), 2);
        MatrixParameterReader<double> latent(AcousticStreams(20).latent.GetFrames());
        ExcitationPrenet prenet(model, excitation, &latent, 1);
        ASSERT_TRUE(prenet.Open());
        std::vector<double> buffer(12 * kPeriod);
        VectorParameterWrapper<double> out(buffer.data(), kPeriod);
        EXPECT_EQ(ErrorOf([&] { prenet.Read(12, out); }),
                  "ExcitationPrenet::SampleFeatureGenerator::Read() Failed to seek excitation generator.");
    }
    {
        MatrixParameterReader<double> excitation(Excitation(20));
        // The same read with the roles swapped: now the latent source is the limited one, and the
        // message must name it instead of the excitation.
        SeekLimitedReader latent(AcousticStreams(20).latent.GetFrames(), 2);
        ExcitationPrenet prenet(model, excitation, &latent, 1);
        ASSERT_TRUE(prenet.Open());
        std::vector<double> buffer(12 * kPeriod);
        VectorParameterWrapper<double> out(buffer.data(), kPeriod);
        EXPECT_EQ(ErrorOf([&] { prenet.Read(12, out); }),
                  "FrameFeatureGenerator::Seek() Failed to seek latent variable generator.");
    }
}

TEST(ExcitationPrenet, OpensAndClosesItsSourcesAndTakesTheirLabel) {
    PrenetUnderTest test({8, 2, 1, kPeriod, 1, 1}, 4);
    ASSERT_TRUE(test.prenet.Open());
    EXPECT_EQ(test.latent.opens, 1);
    EXPECT_EQ(test.excitation.opens, 1);
    test.prenet.Close();
    EXPECT_EQ(test.latent.closes, 1);
    EXPECT_EQ(test.excitation.closes, 1);
    EXPECT_EQ(test.prenet.GetLabel(), nullptr);
    // Set only after a full open and close, so the counts above come from a successful round and
    // this one shows that a refusing excitation source makes Open() fail.
    test.excitation.openResult = false;
    EXPECT_FALSE(test.prenet.Open());
}
