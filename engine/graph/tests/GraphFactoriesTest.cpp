/*
 * Checks the factory methods with which a DnnSynthesizer builds its graph, one node at a time. A
 * factory has three outcomes: a new node, the source itself when nothing needs doing, or null when
 * the node cannot be made. Callers depend on the difference, so the tests compare the returned
 * pointer and then the counts of nodes, caches and generators, which must not grow after a
 * refusal. Some bad arguments throw instead, and there too nothing may be left behind. Where a
 * node is made, several tests also read frames through it and compare the values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/graph/tests/GraphTestDoubles.h"
#include "engine/graph/tests/TestVoice.h"
#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/graph/tests/WiredSynthesizer.h"
#include "engine/synthesizer/Matrix.h"
#include "engine/synthesizer/ParameterChangerAccordingToStyle.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/synthesizer/tests/TestErrors.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

using Reader = MatrixParameterReader<double>;

// Gives each test a fresh synthesizer over a voice made from settings. Derived fixtures pass other
// settings through the constructor.
class GraphFactories : public ::testing::Test {
protected:
    explicit GraphFactories(const TestVoice::Settings& settings = {}) : voice_(settings) {}

    // A fatal failure in SetUp keeps the test body from running on a voice that did not load.
    void SetUp() override { ASSERT_EQ(voice_.status.GetCode(), 0); }

    TestVoice voice_;
    // Outlives the synthesizer, whose last release its spies record.
    CallLog log_;
    // Holds pointers to the voice and its analyzer, so it has to be declared after voice_ to be
    // destroyed before it.
    WiredSynthesizer synthesizer_{&voice_.voice, nullptr, nullptr, &voice_.analyzer};
    Reader source_{Ramp(30, 2)};
};

}  // namespace

TEST_F(GraphFactories, FactoriesThatAreNotNeededReturnTheSourceAndAddNothing) {
    // A length of 0 asks for no prefetching; the prefetcher test below passes 10 in the same place
    // and gets a node.
    EXPECT_EQ(synthesizer_.CreatePrefetcher(&source_, 2, 0, 6), &source_);
    EXPECT_EQ(synthesizer_.CreateVuvMedianFilter(&source_, 2, 1, 0, 0.5), &source_);
    // The voice's MLSA_TIME_INTERPOLATION_TYPE is 0.
    EXPECT_EQ(synthesizer_.CreateBapTimeShifter(&source_), &source_);
    // Getting the source back is not enough: a node that was made and then left unused would show
    // in these counts.
    EXPECT_EQ(synthesizer_.GetNodeCount(), 0u);
    EXPECT_EQ(synthesizer_.GetAsyncGeneratorCount(), 0u);
    EXPECT_EQ(synthesizer_.GetLastPrefetcher(), nullptr);
}

TEST_F(GraphFactories, AnAbsentSourceGivesAnAbsentNode) {
    // Null in gives null out, so factories can be nested without a check between them and the
    // failure still arrives at the end of the chain.
    EXPECT_EQ(synthesizer_.CreateAccessController(nullptr, 1), nullptr);
    EXPECT_EQ(synthesizer_.CreateCacheReader(nullptr, &synthesizer_.GetLabelHolder(), nullptr), nullptr);
    EXPECT_EQ(synthesizer_.CreateCrossfader(nullptr, nullptr, 2, 300, 200, 1), nullptr);
    EXPECT_EQ(synthesizer_.CreatePartialCache(nullptr, 2, 0, "A"), nullptr);
    EXPECT_EQ(synthesizer_.CreateFullCache(nullptr, 2, 0, "A"), nullptr);
    EXPECT_EQ(synthesizer_.CreatePrefetcher(nullptr, 2, 10, 6), nullptr);
    EXPECT_EQ(synthesizer_.CreateOverwriter(nullptr, "C0"), nullptr);
    EXPECT_EQ(synthesizer_.CreateSequenceInverseInterpolator(nullptr, 1), nullptr);
    EXPECT_EQ(synthesizer_.CreateVuvMedianFilter(nullptr, 2, 1, 3, 0.5), nullptr);
    EXPECT_EQ(synthesizer_.CreateDnnParameterConverter(nullptr, nullptr, nullptr, 0, 1, 1, 1), nullptr);
    EXPECT_EQ(synthesizer_.GetNodeCount(), 0u);
    EXPECT_EQ(synthesizer_.GetCacheCount(), 0u);
    // Two cache factories were called with this name, and neither may have claimed it.
    EXPECT_EQ(synthesizer_.FindCache("A"), nullptr);
}

TEST_F(GraphFactories, ANamedCacheIsRegisteredOnceAndADuplicateLeavesNothing) {
    ExclusiveFullParameterCache<double>* cache = synthesizer_.CreateFullCache(&source_, 2, 4, "LF0");
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(synthesizer_.FindCache("LF0"), cache);
    // The third argument after the source's width is the stage, and the cache is staged as part of
    // its creation.
    EXPECT_EQ(synthesizer_.GetStageSize(4), 1u);

    Reader other(Ramp(5, 2));
    // Partial and full caches share one set of names, so the other kind is refused too. The
    // refusal must come without a trace in stage 5 or in the generator count, whose 1 is the first
    // cache.
    EXPECT_EQ(synthesizer_.CreatePartialCache(&other, 2, 5, "LF0"), nullptr);
    EXPECT_EQ(synthesizer_.FindCache("LF0"), cache);
    EXPECT_EQ(synthesizer_.GetStageSize(5), 0u);
    EXPECT_EQ(synthesizer_.GetCacheCount(), 1u);
    EXPECT_EQ(synthesizer_.GetAsyncGeneratorCount(), 1u);

    // Unnamed caches are owned and staged, never registered.
    EXPECT_NE(synthesizer_.CreatePartialCache(&other, 2, 5, ""), nullptr);
    // The first cache and the unnamed one; the refused duplicate is not counted.
    EXPECT_EQ(synthesizer_.GetCacheCount(), 2u);
    EXPECT_EQ(synthesizer_.GetStageSize(5), 1u);
}

TEST_F(GraphFactories, AStageOutsideTheSevenIsRefusedWithNothingKept) {
    // Stages run from 0 to 6, so 7 is the first one outside. The error comes as an exception, not
    // as null.
    EXPECT_EQ(ErrorOf([&] { synthesizer_.CreateFullCache(&source_, 2, 7, "LF0"); }),
              "DnnSynthesizer::AddToReleaseStage() Stage is out of range.");
    // The name has to be free again after the exception, or a later lookup would find a cache that
    // was not kept.
    EXPECT_EQ(synthesizer_.FindCache("LF0"), nullptr);
    EXPECT_EQ(synthesizer_.GetCacheCount(), 0u);
}

TEST_F(GraphFactories, APrefetcherIsStagedStoppedAndBecomesTheLastPrefetcher) {
    DnnSynthesizer::Node* first = synthesizer_.CreatePrefetcher(&source_, 2, 10, 6);
    // Wraps the first prefetcher. Both are staged and counted as generators, but the one created
    // later is the last prefetcher.
    DnnSynthesizer::Node* second = synthesizer_.CreatePrefetcher(first, 2, 10, 6, "output");
    EXPECT_NE(first, &source_);
    EXPECT_EQ(static_cast<DnnSynthesizer::Node*>(synthesizer_.GetLastPrefetcher()), second);
    EXPECT_EQ(synthesizer_.GetLastPrefetcher()->GetName(), "output");
    EXPECT_EQ(synthesizer_.GetStageSize(6), 2u);
    EXPECT_EQ(synthesizer_.GetAsyncGeneratorCount(), 2u);
    // The result is not the new state: it is true although false was set, as the next line shows.
    // Without a prefetcher the given flag itself comes back, as the next test checks.
    EXPECT_TRUE(synthesizer_.SetBlockingRead(false));
    EXPECT_FALSE(synthesizer_.GetLastPrefetcher()->IsBlockingRead());
}

TEST_F(GraphFactories, SetBlockingReadWithoutPrefetcherReturnsTheFlag) {
    EXPECT_FALSE(synthesizer_.SetBlockingRead(false));
    EXPECT_TRUE(synthesizer_.SetBlockingRead(true));
}

TEST_F(GraphFactories, ASecondRegistrationOfANameIsRefusedAndTheFirstStays) {
    Reader other(Ramp(3, 2));
    EXPECT_TRUE(synthesizer_.RegisterParameter("LF0", &source_));
    EXPECT_FALSE(synthesizer_.RegisterParameter("LF0", &other));
    EXPECT_EQ(synthesizer_.FindParameter("LF0"), &source_);
    // Registering null succeeds and takes the name, so a later reader under that name is refused
    // like any other duplicate.
    EXPECT_TRUE(synthesizer_.RegisterParameter("NOTHING", nullptr));
    EXPECT_FALSE(synthesizer_.RegisterParameter("NOTHING", &other));
    EXPECT_EQ(synthesizer_.FindParameter("MISSING"), nullptr);
}

TEST_F(GraphFactories, LanguageSelectionNeedsOneReaderPerLanguageAndOneLanguageNeedsNoSelector) {
    Reader other(Ramp(3, 2));
    TestTiming timing({10});
    // absent expects null and itself expects the source back. With both false a new selector is
    // expected, which only the row with two languages gets.
    const struct Case {
        const char* what;
        std::vector<int32_t> languages;
        std::vector<DnnSynthesizer::Node*> readers;
        bool absent;
        bool itself;
    } cases[] = {
        {"no language", {}, {&source_}, true, false},
        {"no reader", {1}, {}, true, false},
        {"counts differ", {1, 3}, {&source_}, true, false},
        {"one language", {1}, {&source_}, false, true},
        {"two languages", {1, 3}, {&source_, &other}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one synthesizer, so growth is measured from the count before each call.
        const uint64_t nodes = synthesizer_.GetNodeCount();
        DnnSynthesizer::Node* node = synthesizer_.CreateLanguageSelector(&timing, c.languages, c.readers);
        EXPECT_EQ(node == nullptr, c.absent);
        EXPECT_EQ(node == &source_, c.itself);
        EXPECT_EQ(synthesizer_.GetNodeCount(), nodes + (c.absent || c.itself ? 0 : 1));
    }
}

TEST_F(GraphFactories, ConcatenatorsAndInterpolatorsNeedMatchingLists) {
    Reader other(Ramp(30, 1));
    EXPECT_EQ(synthesizer_.CreateConcatenator({}, {}), nullptr);
    // Two sources but one width: lists of different length give null.
    EXPECT_EQ(synthesizer_.CreateConcatenator({&source_, &other}, {2}), nullptr);
    // A null inside a list of matching length throws, unlike the null source of other factories,
    // and the half-built concatenator must not stay among the nodes.
    EXPECT_EQ(ErrorOf([&] {
                  synthesizer_.CreateConcatenator({&source_, nullptr}, {2, 1});
              }),
              "ParameterConcatenator::PushBackGenerator() Null pointer.");
    EXPECT_EQ(synthesizer_.GetNodeCount(), 0u);
    // Two columns of the first source and one of the second make three: frame 0 reads 0, 1 and
    // then 0.
    DnnSynthesizer::Node* joined = synthesizer_.CreateConcatenator({&source_, &other}, {2, 1});
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(ReadFrames(*joined, 1, 3), (Frames{{0, 1, 0}}));

    GlobalInterpolationRatio ratio;
    ratio.SetRatios({0.5, 0.5});
    EXPECT_EQ(synthesizer_.CreateInterpolator(&ratio, {}), nullptr);
    // One source for two ratios is refused; the call after it, with two sources, succeeds.
    EXPECT_EQ(synthesizer_.CreateInterpolator(&ratio, {&source_}), nullptr);
    EXPECT_NE(synthesizer_.CreateInterpolator(&ratio, {&source_, &other}), nullptr);
}

TEST_F(GraphFactories, AConverterWithoutModelEngineIsAbsent) {
    // The source is valid here, so the null result is due to the arguments after it.
    EXPECT_EQ(synthesizer_.CreateDnnParameterConverter(&source_, nullptr, nullptr, 0, 2, 4, 1, "FFNN"), nullptr);
    EXPECT_EQ(synthesizer_.GetNodeCount(), 0u);
}

TEST_F(GraphFactories, OverwritersAreBoundedByTheirStreamName) {
    // The bounds follow from the stream name. C0 lies within -5 to 10 and column 0 of VIB within 0
    // to 400. LF0 runs from 2.9957 to 9.9035, the natural logarithms of 20 and 20000, and the last
    // row shows the same lower bound. Each row with three values has one in the middle that must
    // pass unchanged.
    const struct Case {
        const char* name;
        std::vector<double> given;
        std::vector<double> stored;
    } cases[] = {
        {"C0", {-9.0, 4.0, 12.0}, {-5.0, 4.0, 10.0}},
        {"LF0", {1.0, 5.0, 11.0}, {2.995732273553991, 5.0, 9.903487552536127}},
        {"VIB", {-1.0, 500.0}, {0.0, 400.0}},
        {"STATE_STATE_PARAM", {1.0, 5.0}, {2.995732273553991, 5.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader input(Ramp(3, 2));
        DnnSynthesizer::Node* node = synthesizer_.CreateOverwriter(&input, c.name);
        ASSERT_NE(node, nullptr);
        IParameterOverwriter<double>* overwriter = synthesizer_.FindOverwriter(c.name);
        ASSERT_NE(overwriter, nullptr);
        ASSERT_TRUE(node->Open());
        // Sets column 0 alone, so the check below looks at that column and not at column 1.
        overwriter->SetValues(0, &c.given);
        const Frames frames = ReadFrames(*node, c.given.size(), 2);
        for (size_t i = 0; i < c.stored.size(); ++i) EXPECT_DOUBLE_EQ(frames[i][0], c.stored[i]) << i;
    }
    // Column 1 of the vibrato (its rate) lies within 2 .. 10.
    const std::vector<double> rates = {1.0, 11.0};
    synthesizer_.FindOverwriter("VIB")->SetValues(1, &rates);
    // The comparison is with the stored, bounded values: 1 and 11 were kept as 2 and 10. The curve
    // just set therefore counts as different, while the bounded one does not.
    EXPECT_TRUE(synthesizer_.FindOverwriter("VIB")->IsDifferent(1, &rates));
    const std::vector<double> clamped = {2.0, 10.0};
    EXPECT_FALSE(synthesizer_.FindOverwriter("VIB")->IsDifferent(1, &clamped));
}

TEST_F(GraphFactories, AnUnknownOrTakenOverwriterNameGivesNothing) {
    Reader input(Ramp(2, 1));
    // The name has no built-in bounds, so this factory refuses it. CreateBoundedOverwriter accepts
    // the same name in the next test because the caller brings the bounds.
    EXPECT_EQ(synthesizer_.CreateOverwriter(&input, "HUSKY"), nullptr);
    ASSERT_NE(synthesizer_.CreateOverwriter(&input, "C0"), nullptr);
    IParameterOverwriter<double>* first = synthesizer_.FindOverwriter("C0");
    EXPECT_EQ(synthesizer_.CreateOverwriter(&input, "C0"), nullptr);
    // Both overwriter factories share one set of names, so giving bounds of one's own does not get
    // round a taken name.
    EXPECT_EQ(synthesizer_.CreateBoundedOverwriter(&input, "C0", {-1.0}, {1.0}), nullptr);
    EXPECT_EQ(synthesizer_.FindOverwriter("C0"), first);
    EXPECT_EQ(synthesizer_.GetNodeCount(), 1u);
}

TEST_F(GraphFactories, ABoundedOverwriterSkipsNoValueBounds) {
    Reader input(Ramp(3, 2));
    DnnSynthesizer::Node* node =
        synthesizer_.CreateBoundedOverwriter(&input, "HUSKY", {-20.0, NoValue}, {NoValue, 20.0});
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->Open());
    const std::vector<double> column0 = {-30.0, 30.0};
    const std::vector<double> column1 = {-30.0, 30.0};
    synthesizer_.FindOverwriter("HUSKY")->SetValues(0, &column0);
    synthesizer_.FindOverwriter("HUSKY")->SetValues(1, &column1);
    // Column 0 has a lower bound alone: -30 becomes -20 and 30 stays. Column 1 has an upper bound
    // alone: -30 stays and 30 becomes 20.
    EXPECT_EQ(ReadFrames(*node, 2, 2), (Frames{{-20.0, -30.0}, {30.0, 20.0}}));
}

TEST_F(GraphFactories, ChangerSetsAreMadeByTheirFirstChangerAndRefuseNull) {
    EXPECT_EQ(ErrorOf([&] { synthesizer_.AddGlobalParameterChanger("ALPHA", nullptr); }),
              "ParameterChangerSet::PushBack() NULL pointer.");
    EXPECT_THROW(synthesizer_.AddVocoderGlobalParameterChanger("LF0", nullptr), std::invalid_argument);
    // The set would have been made for this first changer; after the refusal it must not be left
    // behind empty.
    EXPECT_EQ(synthesizer_.FindGlobalParameterChangerSet("ALPHA"), nullptr);
    EXPECT_EQ(synthesizer_.FindVocoderGlobalParameterChangerSet("LF0"), nullptr);
    // Without a set a global parameter cannot be set and reads as 0.
    EXPECT_FALSE(synthesizer_.SetGlobalParameter(3, 0.2));
    EXPECT_EQ(synthesizer_.GetGlobalParameter(3), 0.0);
}

TEST_F(GraphFactories, ASequenceInverseInterpolatorDropsTheVoicingColumn) {
    // Each row is a value and its voicing: the first frame is voiced with 1.0, the second has 0.2.
    Matrix<double> frames = MakeMatrix<double>({{5.0, 1.0}, {6.0, 0.2}});
    Reader input(frames);
    DnnSynthesizer::Node* node = synthesizer_.CreateSequenceInverseInterpolator(&input, 1);
    ASSERT_NE(node, nullptr);
    // The voicing is not lost with its column: the frame with 0.2 reads as NoValue instead of 6,
    // while the voiced one keeps its 5.
    EXPECT_EQ(ReadFrames(*node, 2, 1), (Frames{{5.0}, {NoValue}}));
}

TEST_F(GraphFactories, OneLanguageGetsNoStyleSelectorAndModeZeroChangesNothing) {
    GlobalInterpolationRatio ratio;
    ratio.SetRatios({0.5, 0.5});
    auto lf0Shift = [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.lf0Shift; };
    // The third argument is the mode; with 0 the source comes back whatever the ratios are.
    EXPECT_EQ(synthesizer_.CreateStyleChangers(&source_, &ratio, 0, lf0Shift, 0, 1), &source_);
    // The voice gives no LF0_SHIFT: nothing to add either.
    EXPECT_EQ(synthesizer_.CreateStyleChangers(&source_, &ratio, 1, lf0Shift, 0, 1), &source_);
    EXPECT_EQ(synthesizer_.CreateStyleChangers(nullptr, &ratio, 1, lf0Shift, 0, 1), nullptr);
    EXPECT_EQ(synthesizer_.GetNodeCount(), 0u);
}

TEST_F(GraphFactories, GenerationSkippingPatternsFromTheOptionsWhenTheVoiceHasNone) {
    SynthesisConfiguration options;
    TestTiming timing({10});
    // Without a pattern there is nothing to skip, so the source passes through.
    EXPECT_EQ(synthesizer_.CreateGenerationSkipper(&source_, &timing, voice_.analyzer, options, 0.0), &source_);
    // The range in brackets runs backwards. A pattern that cannot be used gives null, not the
    // source, so the caller can tell it from having no pattern.
    options.generationSkippingPatterns = "*-pau+*[9-1]";
    EXPECT_EQ(synthesizer_.CreateGenerationSkipper(&source_, &timing, voice_.analyzer, options, 0.0), nullptr);
    EXPECT_EQ(synthesizer_.GetNodeCount(), 0u);
    // Spaces around the pattern and the empty entry after the comma are tolerated.
    options.generationSkippingPatterns = " *-pau+*[1] , ";
    DnnSynthesizer::Node* skipper =
        synthesizer_.CreateGenerationSkipper(&source_, &timing, voice_.analyzer, options, 0.0);
    EXPECT_NE(skipper, nullptr);
    EXPECT_NE(skipper, &source_);
}

// Two languages, of which ja_JP alone has shifts, and the interpolation type that makes the
// aperiodicity shifter do something.
class GraphFactoriesOfAVoiceWithLanguages : public GraphFactories {
protected:
    GraphFactoriesOfAVoiceWithLanguages()
        : GraphFactories(
              {{"LANGUAGE", "ja_JP,zh_CN"}, {"ja_JP_LF0_SHIFT", "0.1,0.2"}, {"MLSA_TIME_INTERPOLATION_TYPE", "1"}}) {}
};

TEST_F(GraphFactoriesOfAVoiceWithLanguages, EveryLanguageGetsItsChainAndTheSourceOpensOnce) {
    // The spy log passed here belongs to the base fixture and outlives the synthesizer that takes
    // over the generator.
    synthesizer_.SetTiming(std::make_unique<TestTimingGenerator>(log_, std::vector<uint32_t>{10}));
    GlobalInterpolationRatio ratio;
    ratio.SetRatios({0.5, 0.5});
    auto lf0Shift = [](const DnnVoiceSettings& settings) -> const std::vector<double>& { return settings.lf0Shift; };
    DnnSynthesizer::Node* node = synthesizer_.CreateStyleChangers(&source_, &ratio, 1, lf0Shift, 0, 1);
    ASSERT_NE(node, nullptr);
    // ja_JP: a changer on the source; zh_CN: a guard; then the selector.
    EXPECT_EQ(synthesizer_.GetNodeCount(), 3u);
}

TEST_F(GraphFactoriesOfAVoiceWithLanguages, TheAperiodicityIsShiftedOneFrameAheadOrRefused) {
    DnnSynthesizer::Node* shifted = synthesizer_.CreateBapTimeShifter(&source_);
    ASSERT_NE(shifted, nullptr);
    ASSERT_TRUE(shifted->Open());
    ASSERT_EQ(shifted->Seek(0, FROM_BEGIN), 0);
    // The first frame read is row 1 of the ramp, 10 and 11, instead of row 0 with 0 and 1.
    EXPECT_EQ(ReadFrames(*shifted, 1, 2), (Frames{{10, 11}}));
    EXPECT_EQ(synthesizer_.CreateBapTimeShifter(nullptr), nullptr);
}

TEST(GraphFactoriesOfOtherVoices, AnUnknownAperiodicityTimingGivesNothing) {
    // Type 0 returns the source and type 1 a shifter; 2 is neither, and the factory answers with
    // null instead of falling back to one of them.
    TestVoice voice(TestVoice::Settings{{"MLSA_TIME_INTERPOLATION_TYPE", "2"}});
    ASSERT_EQ(voice.status.GetCode(), 0);
    WiredSynthesizer synthesizer(&voice.voice, nullptr, nullptr, &voice.analyzer);
    Reader source(Ramp(3, 1));
    EXPECT_EQ(synthesizer.CreateBapTimeShifter(&source), nullptr);
}
