/*
 * Checks three things about the synthesizer's base: that Reset() returns it to its starting state,
 * how it works out feature widths from the voice's settings, and that a voice without models
 * yields no engine. The reset test first fills the registries by hand and then looks at them one
 * after another. The width tests are tables in which each row loads its own voice and asks for one
 * width, without building a graph.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/GraphTestDoubles.h"
#include "engine/graph/tests/TestVoice.h"
#include "engine/graph/tests/WiredSynthesizer.h"
#include "engine/synthesizer/ParameterShifter.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

using Reader = MatrixParameterReader<double>;

}  // namespace

TEST(GraphReset, EmptiesEveryRegistryAndDeletesTheNodesBeforeTheCachesTheyRead) {
    TestVoice voice;
    ASSERT_EQ(voice.status.GetCode(), 0);
    // Declared before the synthesizer because the timing generator writes to it while it is being
    // released, so the log has to live longer.
    CallLog log;
    WiredSynthesizer synthesizer(&voice.voice, nullptr, nullptr, &voice.analyzer);
    Reader source(MakeMatrix<double>({{1.0}, {2.0}, {3.0}}));

    synthesizer.SetTiming(std::make_unique<TestTimingGenerator>(log, std::vector<uint32_t>{3}));
    ExclusiveFullParameterCache<double>* cache = synthesizer.CreateFullCache(&source, 1, 4, "C0");
    // The reader gives its cache back when it is deleted: the cache must still be there.
    DnnSynthesizer::Node* reader = synthesizer.CreateCacheReader(cache, &synthesizer.GetLabelHolder(), nullptr, "C0");
    DnnSynthesizer::Node* overwritten = synthesizer.CreateOverwriter(reader, "C0");
    // AdoptNode() takes over the node and hands back a plain pointer, which is good until Reset().
    // The lines below enter this one node in several registries, so Reset() has to empty those as
    // well as delete the node.
    auto* shifter = synthesizer.AdoptNode(std::make_unique<ParameterShifter<double>>(overwritten));
    ASSERT_TRUE(synthesizer.AddGlobalParameterChanger("C0", shifter));
    ASSERT_TRUE(synthesizer.AddVocoderGlobalParameterChanger("LF0", shifter));
    ASSERT_TRUE(synthesizer.RegisterParameter("C0", shifter));
    synthesizer.CreatePrefetcher(shifter, 1, 10, 6);
    synthesizer.SetOutput(shifter);
    // These two values differ from the defaults, so the checks after Reset() can tell a restored
    // default from a value that was never changed.
    ASSERT_TRUE(synthesizer.SetEmotionInterpolationRatios({0.25, 0.75}));
    ASSERT_TRUE(synthesizer.SetGlobalParameter(4, 0.5));
    EXPECT_EQ(synthesizer.GetGlobalParameter(4), 0.5);

    // Drops whatever the setup logged, so that the comparison at the end sees the calls made by
    // Reset() alone.
    log.clear();
    synthesizer.Reset();

    EXPECT_EQ(synthesizer.GetNodeCount(), 0u);
    EXPECT_EQ(synthesizer.GetCacheCount(), 0u);
    EXPECT_EQ(synthesizer.GetAsyncGeneratorCount(), 0u);
    for (uint32_t stage = 0; stage < DnnSynthesizer::kReleaseStageCount; ++stage) {
        EXPECT_EQ(synthesizer.GetStageSize(stage), 0u) << stage;
    }
    EXPECT_EQ(synthesizer.FindCache("C0"), nullptr);
    EXPECT_EQ(synthesizer.FindParameter("C0"), nullptr);
    EXPECT_EQ(synthesizer.FindOverwriter("C0"), nullptr);
    EXPECT_EQ(synthesizer.FindGlobalParameterChangerSet("C0"), nullptr);
    EXPECT_EQ(synthesizer.FindVocoderGlobalParameterChangerSet("LF0"), nullptr);
    EXPECT_EQ(synthesizer.GetLastPrefetcher(), nullptr);
    EXPECT_EQ(synthesizer.GetOutputNode(), nullptr);
    EXPECT_EQ(synthesizer.GetTimingGenerator(), nullptr);
    EXPECT_EQ(synthesizer.GetTimingRatio(), nullptr);
    EXPECT_EQ(synthesizer.GetAcousticRatio(), nullptr);
    // Ratios go back to a single 1.0 and not to an empty list.
    EXPECT_EQ(synthesizer.GetEmotionInterpolationRatios(), (std::vector<double>{1.0}));
    EXPECT_EQ(synthesizer.GetStyleInterpolationRatios(), (std::vector<double>{1.0}));
    EXPECT_EQ(synthesizer.GetGlobalParameter(4), 0.0);
    // The synthesizer's own label stays in place and is emptied, while the label holder no longer
    // points to any label.
    EXPECT_EQ(synthesizer.GetLabel()->GetSize(), 0u);
    EXPECT_EQ(synthesizer.GetLabelHolder().GetLabel(), nullptr);
    // The timing generator's caches went with the release before it was deleted.
    EXPECT_EQ(log, (CallLog{"timing: generation", "timing: timing"}));
}

TEST(GraphFeatureWidths, FeatureDimensionsAddTheNumberedPartsAndTheWholeFeature) {
    // The numbered parts and the whole feature are summed, so MGC0 of 1 and MGC of 30 give 31. A
    // power mel-cepstrum asked for as MGC counts one less: 41 gives 40, and parts of 1 and 40 give
    // 40 too. A name that is absent has width 0.
    const struct Case {
        const char* features;
        const char* dimensions;
        const char* name;
        uint64_t width;
    } cases[] = {
        {"LF0,MGC0,MGC1", "2,1,23", "MGC", 24},
        {"LF0,MGC", "2,30", "MGC", 30},
        {"LF0,MGC0,MGC", "2,1,30", "MGC", 31},
        {"LF0,PMGC", "2,41", "MGC", 40},
        {"LF0,PMGC0,PMGC1", "2,1,40", "MGC", 40},
        {"LF0,VIB", "2,3", "MGC", 0},
        {"LF0,VIB", "2,3", "VIB", 3},
        {"LF0,BAP0,BAP1", "2,1,4", "BAP", 5},
        {"LF0,PMGC", "2,41", "LAT", 0},
        // Numbered parts count only from 0 on and without gaps.
        {"LF0,MGC1,MGC2", "2,3,4", "MGC", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.features) + " " + c.name);
        TestVoice voice(
            TestVoice::Settings{{"ACOUSTIC_FEATURES", c.features}, {"ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions}});
        ASSERT_EQ(voice.status.GetCode(), 0);
        DnnSynthesizer synthesizer(&voice.voice, nullptr, nullptr, &voice.analyzer);
        EXPECT_EQ(synthesizer.GetFeatureDimension(c.name), c.width);
    }
}

TEST(GraphFeatureWidths, TheAperiodicityWidthFollowsTheExcitation) {
    // Type 1 gives 22 bands although the voice's parts sum to 5, while type 3 gives the voice's
    // own widths. With BAP0, BAP and BAP1 present the result is 1 + 6 = 7: BAP1's 4 columns are
    // not added beside a whole BAP.
    const struct Case {
        const char* features;
        const char* dimensions;
        int32_t excitationType;
        uint64_t width;
    } cases[] = {
        {"LF0,BAP0,BAP1", "2,1,4", 1, 22},
        {"LF0,BAP0,BAP1", "2,1,4", 3, 5},
        {"LF0,BAP0,BAP,BAP1", "2,1,6,4", 3, 7},
        {"LF0,BAP", "2,6", 3, 6},
        {"LF0", "2", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.features) + " type " + std::to_string(c.excitationType));
        TestVoice voice(
            TestVoice::Settings{{"ACOUSTIC_FEATURES", c.features}, {"ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions}});
        ASSERT_EQ(voice.status.GetCode(), 0);
        WiredSynthesizer synthesizer(&voice.voice, nullptr, nullptr, &voice.analyzer);
        // The type has to be set first, since GetBapDimension() depends on it.
        synthesizer.SetExcitationType(c.excitationType);
        EXPECT_EQ(synthesizer.GetBapDimension(), c.width);
    }
}

TEST(GraphEngineManager, AVoiceWithoutModelsGetsNoEngine) {
    TestVoice voice;
    ASSERT_EQ(voice.status.GetCode(), 0);
    DnnEngineManager engines;
    EXPECT_EQ(engines.Initialize(voice.voice).GetCode(), 5);
    // The failed call must leave nothing half registered: no engine is counted, and a lookup gives
    // null.
    EXPECT_EQ(engines.GetEngineCount(), 0u);
    EXPECT_EQ(engines.FindEngine(DnnModuleKind::FFNN, 0), nullptr);
    // Adding one engine directly is refused with the same code as Initialize().
    EXPECT_EQ(engines.AddEngine(voice.voice, DnnModuleKind::CNN1, 0).GetCode(), 5);
}
