// The neural vocoder nodes over a vocoder loaded the way a voice carries it:
// a settings record and a model-set record holding a small ONNX model of our
// generator, run by the real ONNX Runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/vocoder/BasicNeuralVocoder.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/ExcitationPrenet.h"
#include "engine/vocoder/tests/TinyVocoder.h"
#include "engine/voice/NeuralVocoder.h"
#include "engine/voice/OnnxRuntimeLibrary.h"
#include "engine/voice/tests/TestModels.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

using namespace nwsinger2::testing::tiny_vocoder;

constexpr uint64_t kFrames = 157;  // not a whole number of segments

class NeuralVocoderEndToEnd : public ::testing::Test {
protected:
    // GoogleTest runs this once before the suite's first test, so the runtime's folder is set
    // before LoadVocoder hands over an ONNX model.
    static void SetUpTestSuite() { OnnxRuntimeLibrary::SetFolder(CANTELO_ONNXRUNTIME_DIR); }

    // The two dimensions must be the feature widths the model takes: the vocoder test passes
    // kFrameDimension and kSampleDimension, the prenet test kLatentDimension and 1. The helper
    // returns void because a failing ASSERT leaves its function with a plain return.
    void LoadVocoder(const char* type, const char* model, uint64_t frameDimension, uint64_t sampleDimension) {
        ASSERT_EQ(LoadTinyVocoder(vocoder_, type, ReadTestModel(model), frameDimension, sampleDimension),
                  StatusCode::Success);
        ASSERT_NE(vocoder_.GetModule(), nullptr);
    }

    // GoogleTest builds a new fixture for each test, so every test loads its own vocoder and
    // starts from its own phrase.
    NeuralVocoder vocoder_;
    TinyVocoderPhrase phrase_{kFrames};
};

}  // namespace

TEST_F(NeuralVocoderEndToEnd, TheVocoderSingsEveryFrameFinitelyAndTheSameOnEveryRun) {
    LoadVocoder("1", kVocoderModel, kFrameDimension, kSampleDimension);
    MatrixParameterReader<double> logF0(phrase_.logF0), continuousLogF0(phrase_.continuousLogF0),
        melCepstrum(phrase_.melCepstrum), band(phrase_.band), alpha(phrase_.alpha);
    BasicNeuralVocoder node(vocoder_.GetModel(), logF0, continuousLogF0, melCepstrum, band, alpha, nullptr,
                            kMelCepstrumDimension, kBandDimension, 0);
    ASSERT_TRUE(node.Open());
    // Reading in pieces of 16 frames splits the 157 frames into nine full pieces and one of 13, so
    // the short last piece is covered too.
    const std::vector<double> first = ReadTinyVocoderSong(node, 16);
    ASSERT_EQ(first.size(), kFrames * kPeriod);
    for (double sample : first) ASSERT_TRUE(std::isfinite(sample));

    // The model sees each frame on its own, so every sample can be computed
    // from the song's features in one go: the segments must add up to that.
    MatrixParameterReader<double> logF0Again(phrase_.logF0), continuousAgain(phrase_.continuousLogF0),
        melCepstrumAgain(phrase_.melCepstrum), bandAgain(phrase_.band), alphaAgain(phrase_.alpha);
    BasicNeuralVocoder::FrameFeatureGenerator frames(logF0Again, continuousAgain, melCepstrumAgain, bandAgain,
                                                     alphaAgain, nullptr, kMelCepstrumDimension, kBandDimension, 0);
    BasicNeuralVocoder::SampleFeatureGenerator samples(logF0Again, kPeriod, 48000);
    // All samples of a frame share one row of sampleRows, so the features of sample l in frame f
    // start at (f * kPeriod + l) * kSampleDimension.
    std::vector<double> frameRows(kFrames * kFrameDimension), sampleRows(kFrames * kPeriod * kSampleDimension);
    VectorParameterWrapper<double> frameOut(frameRows.data(), kFrameDimension);
    VectorParameterWrapper<double> sampleOut(sampleRows.data(), kPeriod * kSampleDimension);
    ASSERT_TRUE(frames.Open());
    ASSERT_EQ(frames.Read(kFrames, frameOut), kFrames);
    ASSERT_EQ(samples.Read(kFrames, sampleOut), kFrames);
    // The module takes and returns floats while these rows hold doubles, so the samples are
    // compared to within 1e-5 rather than to the bit.
    for (uint64_t f = 0; f < kFrames; ++f)
        for (uint64_t l = 0; l < kPeriod; ++l)
            ASSERT_NEAR(first[f * kPeriod + l],
                        TinyVocoderSample(frameRows.data() + f * kFrameDimension, kFrameDimension,
                                          sampleRows.data() + (f * kPeriod + l) * kSampleDimension, kSampleDimension),
                        1e-5)
                << f << "," << l;

    // After closing, dropping the cache and reopening, the same node must start the song afresh.
    // Pieces of 7 frames cut it at other places than pieces of 16, yet the bytes must be equal:
    // neither earlier runs nor the request size may leak into the sound.
    node.Close();
    node.ReleaseCache();
    ASSERT_TRUE(node.Open());
    EXPECT_TRUE(SameBytes(ReadTinyVocoderSong(node, 7), first));

    // A second node on the same loaded model, with its own readers, must give the same bytes while
    // the first node still exists, here with the whole song in one request.
    MatrixParameterReader<double> logF0Other(phrase_.logF0), continuousOther(phrase_.continuousLogF0),
        melCepstrumOther(phrase_.melCepstrum), bandOther(phrase_.band), alphaOther(phrase_.alpha);
    BasicNeuralVocoder other(vocoder_.GetModel(), logF0Other, continuousOther, melCepstrumOther, bandOther, alphaOther,
                             nullptr, kMelCepstrumDimension, kBandDimension, 0);
    ASSERT_TRUE(other.Open());
    EXPECT_TRUE(SameBytes(ReadTinyVocoderSong(other, kFrames), first));
}

TEST_F(NeuralVocoderEndToEnd, ThePrenetRefinesAnExcitationFrameForFrame) {
    LoadVocoder("2", kPrenetModel, kLatentDimension, 1);
    MatrixParameterReader<double> logF0(phrase_.logF0), band(phrase_.band), latent(phrase_.latent);
    // The comparison rests on this generator and the plain one below getting equal arguments and
    // equal input, so that both produce the same excitation.
    ExcitationGenerator excitation(logF0, band, 48000, 0, false, 0, kBandDimension);
    ExcitationPrenet prenet(vocoder_.GetModel(), excitation, &latent, kLatentDimension);
    ASSERT_TRUE(prenet.Open());
    const std::vector<double> refined = ReadTinyVocoderSong(prenet, 10);
    ASSERT_EQ(refined.size(), kFrames * kPeriod);

    // The prenet has already drawn from the first generator, so the unrefined source comes from a
    // second one over fresh readers.
    MatrixParameterReader<double> logF0Again(phrase_.logF0), bandAgain(phrase_.band);
    ExcitationGenerator plain(logF0Again, bandAgain, 48000, 0, false, 0, kBandDimension);
    ASSERT_TRUE(plain.Open());
    const std::vector<double> source = ReadTinyVocoderSong(plain, kFrames);
    ASSERT_EQ(source.size(), kFrames * kPeriod);
    for (uint64_t f = 0; f < kFrames; ++f)
        for (uint64_t l = 0; l < kPeriod; ++l) {
            // With a sample dimension of 1, this single excitation value is the whole
            // sample-feature row, and the latent row of frame f is its frame-feature row.
            const double sample = source[f * kPeriod + l];
            ASSERT_NEAR(refined[f * kPeriod + l],
                        TinyVocoderSample(phrase_.latent.GetRow(f), kLatentDimension, &sample, 1), 1e-5)
                << f << "," << l;
        }
}
