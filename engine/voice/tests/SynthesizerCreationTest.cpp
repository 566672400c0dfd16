#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StatusCode.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/synthesizer/tests/TestSynthesizer.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TinyVoiceWriter.h"

// A voice creates synthesizers through the builder it was given: options are
// read and checked first, the builder runs under the voice's mutex, and what
// it refuses or throws reaches the caller.

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::TestSynthesizer;
using nwsinger2::testing::TinyVoiceWriter;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// What the test builder saw, and what it does; a plain function can hold no
// state of its own.
struct BuilderRecord {
    // Counts since the fixture was made or a test last set it to 0; builds that return null or
    // throw are counted too.
    int calls = 0;
    bool mutexWasHeld = false;
    SynthesisConfiguration configuration;
    // Has to be set before a build, since calling an empty std::function throws; SetUp gives it
    // ASynthesizer.
    std::function<std::unique_ptr<ISynthesizer>()> result;
};

BuilderRecord* record = nullptr;

std::unique_ptr<ISynthesizer> RecordingBuilder(NeuralVoice& voice, const SynthesisConfiguration& configuration) {
    ++record->calls;
    record->configuration = configuration;
    // Asked from another thread: this one may not try a mutex it holds.
    std::thread([&] {
        record->mutexWasHeld = !voice.GetMutex().try_lock();
        // If the attempt did get the mutex, the same thread must give it back, or the next lock of
        // the voice would wait forever.
        if (!record->mutexWasHeld) voice.GetMutex().unlock();
    }).join();
    return record->result();
}

// The tests ask only whether a synthesizer came back and do not run it, so any valid object will
// do.
std::unique_ptr<ISynthesizer> ASynthesizer() {
    return std::make_unique<TestSynthesizer>(48000, 240, 10, [](uint64_t) { return 0.0; });
}

Configuration Make(const Options& options) {
    Configuration configuration;
    for (const auto& [key, value] : options) configuration.Set(key, value);
    return configuration;
}

class SynthesizerCreation : public ::testing::Test {
protected:
    void SetUp() override {
        record = &record_;
        record_.result = ASynthesizer;
        const std::vector<uint8_t> bytes = TinyVoiceWriter().Bytes();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        // A failed load ends SetUp here, and GoogleTest then skips the test body, so no test runs
        // on a voice that was not loaded.
        ASSERT_EQ(voice_.Load(stream, {}), StatusCode::Success);
        voice_.SetSynthesizerBuilder(&RecordingBuilder);
    }
    // The record is a member of the fixture and dies with it, so the global pointer is dropped
    // first.
    void TearDown() override { record = nullptr; }

    // The unique_ptr takes ownership of the result, so calls that ignore it still free the
    // synthesizer.
    std::unique_ptr<ISynthesizer> Create(const Options& options) {
        return std::unique_ptr<ISynthesizer>(voice_.CreateSynthesizer(Make(options)));
    }

    BuilderRecord record_;
    NeuralVoice voice_;
};

}  // namespace

TEST_F(SynthesizerCreation, TheBuilderGetsTheReadOptionsUnderTheVoiceMutex) {
    const std::unique_ptr<ISynthesizer> synthesizer =
        Create({{"SYNTHESIZER_NUM_THREADS", "4"}, {"SYNTHESIZER_PIPELINE_TYPE", "stretch_after_generation"}});
    ASSERT_NE(synthesizer, nullptr);
    EXPECT_EQ(record_.calls, 1);
    EXPECT_TRUE(record_.mutexWasHeld);
    EXPECT_EQ(record_.configuration.numThreads, 4u);
    EXPECT_TRUE(record_.configuration.stretchAfterGeneration);
    EXPECT_EQ(record_.configuration.labelKind, NeuralVoice::kSinger) << "the voice's label type";
    // The creating call has returned, so this thread may try the mutex itself. The unlock that
    // follows gives back what the successful attempt took.
    EXPECT_TRUE(voice_.GetMutex().try_lock()) << "unlocked again";
    voice_.GetMutex().unlock();
}

TEST_F(SynthesizerCreation, TheOptionTableDecidesWhetherABuildIsTried) {
    // Here built means both a synthesizer returned and exactly one builder call; a refusal means
    // null and no call. The words are not all read alike: the excitation type is accepted in
    // capitals with blanks around it, while the pipeline type in capitals is refused.
    const struct {
        const char* what;
        Options options;
        bool built;
    } cases[] = {
        {"prefetching without worker threads",
         {{"SYNTHESIZER_NUM_THREADS", "0"}, {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "0.5"}},
         false},
        {"prefetching with four workers",
         {{"SYNTHESIZER_NUM_THREADS", "4"}, {"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "0.5"}},
         true},
        {"real time with the vocoder prefetched",
         {{"SYNTHESIZER_NUM_THREADS", "4"},
          {"SYNTHESIZER_REALTIME_SPEED_CONTROL", "true"},
          {"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "0.1"}},
         false},
        {"an excitation word in capitals and blanks", {{"SYNTHESIZER_EXCITATION_TYPE", " FAST_MIXED "}}, true},
        {"a pipeline word in capitals", {{"SYNTHESIZER_PIPELINE_TYPE", "STRETCH_IN_GENERATION"}}, false},
        {"delimiters of one item", {{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/E:"}}, true},
        {"delimiters of three items", {{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/E:,],x"}}, true},
        {"an empty value", {{"SYNTHESIZER_NUM_THREADS", ""}, {"SYNTHESIZER_MLPG_TYPE", ""}}, true},
        {"a boolean that is no word of truth", {{"SYNTHESIZER_SLUR_SMOOTHING", "maybe"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record_.calls = 0;
        const std::unique_ptr<ISynthesizer> synthesizer = Create(c.options);
        EXPECT_EQ(synthesizer != nullptr, c.built);
        EXPECT_EQ(record_.calls, c.built ? 1 : 0) << "refused options build nothing";
    }
    // Each of these repeats options that pass, because the record keeps the configuration of the
    // last build and a refused call would leave an older one to be read.
    Create({{"SYNTHESIZER_EXCITATION_TYPE", " FAST_MIXED "}});
    EXPECT_EQ(record_.configuration.excitationType, ExcitationType::FastMixed);
    // The wrong number of delimiters does not stop the build; it leaves the tone extractor
    // invalid. With exactly two, as in the next call, the extractor is valid.
    Create({{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/E:,],x"}});
    EXPECT_FALSE(record_.configuration.toneExtractor.IsValid());
    Create({{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/E:,]"}});
    EXPECT_TRUE(record_.configuration.toneExtractor.IsValid()) << "two items over the voice's label format";
    Create({{"SYNTHESIZER_NUM_THREADS", ""}, {"SYNTHESIZER_MLPG_TYPE", ""}});
    EXPECT_EQ(record_.configuration.numThreads, 0u);
    EXPECT_EQ(record_.configuration.mlpgType, MlpgType::Fixed);
}

TEST_F(SynthesizerCreation, AFailedBuildGivesNoneAndAThrownOneReachesTheCaller) {
    record_.result = [] { return std::unique_ptr<ISynthesizer>(); };
    EXPECT_EQ(Create({}), nullptr);
    // A builder that returns null is asked once and not tried again.
    EXPECT_EQ(record_.calls, 1);

    record_.result = []() -> std::unique_ptr<ISynthesizer> { throw std::runtime_error("no graph"); };
    ExpectThrowWithText<std::runtime_error>([&] { Create({}); }, "no graph");
    EXPECT_TRUE(voice_.GetMutex().try_lock()) << "the mutex is released when the build throws";
    voice_.GetMutex().unlock();

    // Numbers that do not convert throw before anything is built.
    record_.calls = 0;
    // Text that is no number throws, unlike the unknown boolean word in the option table test,
    // which makes the call return null. The expected texts name the conversion that failed.
    ExpectThrowWithText<std::invalid_argument>([&] { Create({{"SYNTHESIZER_NUM_THREADS", "four"}}); },
                                               "invalid stoull argument");
    ExpectThrowWithText<std::out_of_range>([&] { Create({{"SYNTHESIZER_MAX_DURATION_RATE", "1e999"}}); },
                                           "stod argument out of range");
    EXPECT_EQ(record_.calls, 0);
}

TEST_F(SynthesizerCreation, AVoiceWithoutBuilderBuildsNothing) {
    NeuralVoice voice;
    EXPECT_EQ(voice.CreateSynthesizer(Configuration()), nullptr);
    // Clearing empties the voice but must keep the builder: a synthesizer can come back here only
    // through RecordingBuilder, so a result that is not null shows that it was still called.
    voice_.Clear();
    EXPECT_NE(Create({}), nullptr) << "the builder stays across a clear";
}
