#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/api/tests/SingingFixtures.h"

// Synthesizers of one voice share its models; rendering on two threads at
// once gives each the samples it gives alone, with and without workers.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;
using nwsinger2::testing::TinyVoice;

// ONNX Runtime is not built for the thread sanitizer: the locks inside it,
// around the arena that the sessions of every model share, are invisible,
// so its own allocations handed between runs on two threads look like
// races. The sanitizer reads this in its own builds only.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libonnxruntime.so\n";
}

TEST(SingingThreads, TwoSynthesizersOfOneVoiceSingAtOnceAsEachDoesAlone) {
    LoadedTinyVoice voice(TinyVoice::Vocoder::kNone, "singing-threads-voice.bin");
    AnalysedSong song;
    const AnalyzedLabel label = song.Label();
    for (const uint64_t threads : {0u, 4u}) {
        SCOPED_TRACE(threads);
        std::unique_ptr<ISynthesizer> alone = CreateSynthesizer(voice.Voice(), SingingOptions(threads));
        ASSERT_NE(alone, nullptr);
        ASSERT_TRUE(alone->SetLabel(label, nullptr));
        const std::vector<double> expected = SingAll(*alone);
        alone.reset();

        std::unique_ptr<ISynthesizer> first = CreateSynthesizer(voice.Voice(), SingingOptions(threads));
        std::unique_ptr<ISynthesizer> second = CreateSynthesizer(voice.Voice(), SingingOptions(threads));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_TRUE(first->SetLabel(label, nullptr));
        ASSERT_TRUE(second->SetLabel(label, nullptr));
        std::vector<double> sungFirst, sungSecond;
        std::thread other([&] { sungSecond = SingAll(*second, 13); });
        sungFirst = SingAll(*first, 31);
        other.join();
        for (const std::vector<double>* sung : {&sungFirst, &sungSecond}) {
            ASSERT_EQ(sung->size(), expected.size());
            EXPECT_EQ(std::memcmp(sung->data(), expected.data(), expected.size() * sizeof(double)), 0);
        }
    }
}
