/*
 * Builds the full graph over one small voice, sings a song label through it and follows the result
 * from the parameter streams to the samples at the output node. Streams and caches can be looked
 * up by name once BuildAll has succeeded, and their frames are read after Sing. The fixture gives
 * a test a loaded voice, a graph still to be built and a matching configuration.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/synthesizer/ParameterMarkers.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

class GraphStreams : public ::testing::Test {
protected:
    // The members are already constructed here; a fatal failure in SetUp keeps the test body from
    // running on a voice that did not load.
    void SetUp() override { ASSERT_EQ(voice_.status.GetCode(), 0); }

    // Must stay the first member: graph_ and configuration_ are initialized from voice_.voice, and
    // members are constructed in the order of their declaration.
    LoadedVoice voice_{TinyVoiceWithModels()};
    TinyGraph graph_{voice_.voice};
    SynthesisConfiguration configuration_ = SingingConfiguration(voice_.voice);
};

}  // namespace

TEST_F(GraphStreams, TheTinyVoiceSingsThroughEveryStreamToTheVocoder) {
    ASSERT_EQ(graph_.BuildAll(configuration_).GetCode(), 0);
    for (const char* name : {"C0", "ORIGINAL_VIB_WITH_VUV", "ORIGINAL_VIB", "VIB", "LF0", "LF0_WITH_VIBRATO", "HUSKY",
                             "SHIFTED_ALPHA", "MGC", "BAP"}) {
        EXPECT_NE(graph_.FindParameter(name), nullptr) << name;
    }
    for (const char* name :
         {"ORIGINAL_C0", "C0", "ORIGINAL_HUSKY", "HUSKY", "ORIGINAL_ALPHA", "ALPHA", "SHIFTED_ALPHA",
          "ORIGINAL_LF0_WITH_VUV", "ORIGINAL_LF0", "LF0", "LF0_WITH_VIBRATO", "ORIGINAL_VIB", "VIB"}) {
        EXPECT_NE(graph_.FindCache(name), nullptr) << name;
    }
    ASSERT_TRUE(graph_.Sing(SongLabel()));

    const Frames lf0 = graph_.ReadStream("LF0", 40, 1);
    ASSERT_EQ(lf0.size(), 40u);
    const Frames mgc = graph_.ReadStream("MGC", 40, TinyVoice::kMelCepstrumWidth);
    ASSERT_EQ(mgc.size(), 40u);
    const Frames c0 = graph_.ReadStream("C0", 40, 1);
    // The mel-cepstrum is put together from separate streams, and its column 0 has to be the C0
    // stream frame by frame.
    for (size_t f = 0; f < mgc.size(); ++f) EXPECT_DOUBLE_EQ(mgc[f][0], c0[f][0]) << f;

    IRandomAccessParameter<double>* output = graph_.GetOutputNode();
    ASSERT_NE(output, nullptr);
    const Frames samples = graph_.ReadNode(*output, 40, 240);
    ASSERT_EQ(samples.size(), 40u);
    double energy = 0.0;
    for (const auto& frame : samples) {
        for (double sample : frame) {
            // An infinite sample would make the energy infinite and still pass the check at the
            // end, so each one is tested before it is added.
            ASSERT_TRUE(std::isfinite(sample));
            energy += sample * sample;
        }
    }
    EXPECT_GT(energy, 0.0);
}
