#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/api/tests/SingingFixtures.h"
#include "engine/graph/DnnSynthesizer.h"

// Workers only compute ahead what the reader would compute itself: with
// edits of the notes and of the sung pitch between reads, every worker count
// and every block size gives the same samples, bit for bit, and so do model
// outputs and frame parameters computed again after their caches let them go.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;

namespace {

constexpr uint64_t kIdentityFramePeriod = 240;
constexpr double kUnchanged = -2e10;

// Two phrases of eight notes and a rest; the notes `raised` names are sung a
// whole tone higher.
AnalyzedLabel TwoPhraseLabel(const std::vector<int>& raised) {
    static const char* const kKana[] = {"か", "さ", "た", "な", "は", "ま", "や", "ら"};
    NWScore score;
    score.AddTempoMark(150.0);
    for (int phrase = 0, note = 0; phrase < 2; ++phrase) {
        for (int n = 0; n < 8; ++n, ++note) {
            const bool up = std::find(raised.begin(), raised.end(), note) != raised.end();
            score.AddNote(n % 3 == 0 ? 960 : 480, kKana[n], 60 + static_cast<uint64_t>((n * 5) % 12) + (up ? 2 : 0),
                          false, false, 0, 0, 3, false, 1);
        }
        score.AddRest(960);
    }
    nwsinger2::testing::JapanesePackage package;
    NWAnalyzer analyzer;
    EXPECT_EQ(analyzer.Initialize("ja_JPr", package.Blocks(), nullptr, 0), 0);
    NWAnalyzedScore analysed;
    EXPECT_EQ(analyzer.Analyze(score, analysed), 0);
    AnalyzedLabel label;
    const ScoreLabelMaker::LabelOutputOptions options(false, ScorePhonemeLabeler::kOverwriteClear,
                                                      ScoreLabelMaker::LabelOutputOptions::kNoteEnds);
    EXPECT_EQ(SingerLabelMaker(NeuralVoice::kSinger).MakeLabel(analysed.GetAnalyzedScore(), options, label),
              StatusCode::Success);
    return label;
}

// Every sample from the start, sought back to as a player does after an
// edit.
std::vector<double> ReadFromTheStart(ISynthesizer& synthesizer, uint64_t blockFrames) {
    EXPECT_EQ(synthesizer.Seek(0, 0), 0);
    std::vector<double> samples;
    std::vector<double> block(blockFrames * kIdentityFramePeriod);
    for (;;) {
        VectorParameterWrapper<double> out(block.data(), kIdentityFramePeriod);
        const uint64_t read = synthesizer.Read(blockFrames, out);
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(read * kIdentityFramePeriod));
        if (read < blockFrames) return samples;
    }
}

// The label, then a note edit heard from the middle before the whole song is
// sung again, a pitch edit, and a second note edit: each whole song sung.
std::vector<std::vector<double>> SingWithEdits(ISynthesizer& synthesizer, uint64_t blockFrames,
                                               const std::vector<AnalyzedLabel>& labels) {
    std::vector<std::vector<double>> songs;
    EXPECT_TRUE(synthesizer.SetLabel(labels[0], nullptr));
    songs.push_back(SingAll(synthesizer, blockFrames));
    const uint64_t frames = songs.back().size() / kIdentityFramePeriod;

    EXPECT_TRUE(synthesizer.SetLabel(labels[1], nullptr));
    EXPECT_TRUE(synthesizer.Open());
    EXPECT_EQ(synthesizer.Seek(static_cast<int32_t>(frames / 2), 0), static_cast<int64_t>(frames / 2));
    std::vector<double> block(40 * kIdentityFramePeriod);
    VectorParameterWrapper<double> out(block.data(), kIdentityFramePeriod);
    EXPECT_EQ(synthesizer.Read(40, out), 40u);
    songs.push_back(SingAll(synthesizer, blockFrames));

    // Every sung frame of the second third a whole tone up.
    std::vector<double> sung;
    EXPECT_TRUE(synthesizer.GetParameter(5, sung, -1e10, -1e10, true));
    std::vector<double> pitch(frames, kUnchanged);
    for (uint64_t f = frames / 3; f < 2 * frames / 3 && f < sung.size(); ++f) {
        if (sung[f] > 0.0) pitch[f] = sung[f] + std::log(2.0) / 6.0;
    }
    EXPECT_TRUE(synthesizer.SetParameter(5, pitch));
    songs.push_back(ReadFromTheStart(synthesizer, blockFrames));

    EXPECT_TRUE(synthesizer.SetLabel(labels[2], nullptr));
    songs.push_back(SingAll(synthesizer, blockFrames));
    return songs;
}

// With either vocoder.
void ExpectEditsSingTheSameWithAnyWorkerCountAndBlockSize(nwsinger2::testing::TinyVoice::Vocoder vocoder) {
    LoadedTinyVoice voice(vocoder, "worker-identity-voice.bin");
    const std::vector<AnalyzedLabel> labels = {TwoPhraseLabel({}), TwoPhraseLabel({5}), TwoPhraseLabel({5, 11})};
    constexpr uint64_t kAsBuilt = 0;
    // keptBehind: how many frames the model output caches and the full
    // parameter caches keep behind the latest one asked; so few that the
    // edits and seeks have them computed again.
    const struct {
        uint64_t workers;
        uint64_t blockFrames;
        uint64_t keptBehind;
    } cases[] = {{0, 50, kAsBuilt}, {1, 7, kAsBuilt}, {4, 13, kAsBuilt}, {0, 50, 40}, {4, 13, 40}};
    std::vector<std::vector<double>> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.workers << " workers, " << c.blockFrames << " frames a read, "
                                          << c.keptBehind << " frames kept behind");
        std::unique_ptr<ISynthesizer> synthesizer = CreateSynthesizer(voice.Voice(), SingingOptions(c.workers));
        ASSERT_NE(synthesizer, nullptr);
        if (c.keptBehind != kAsBuilt) {
            auto* graph = dynamic_cast<DnnSynthesizer*>(synthesizer.get());
            ASSERT_NE(graph, nullptr);
            graph->SetFramesKeptBehind(c.keptBehind);
        }
        const std::vector<std::vector<double>> songs = SingWithEdits(*synthesizer, c.blockFrames, labels);
        if (expected.empty()) {
            expected = songs;
            ASSERT_NE(expected[0], expected[1]) << "the note edit is heard";
            ASSERT_NE(expected[1], expected[2]) << "the pitch edit is heard";
            continue;
        }
        ASSERT_EQ(songs.size(), expected.size());
        for (size_t i = 0; i < songs.size(); ++i) {
            ASSERT_EQ(songs[i].size(), expected[i].size()) << "song " << i;
            EXPECT_EQ(std::memcmp(songs[i].data(), expected[i].data(), songs[i].size() * sizeof(double)), 0)
                << "song " << i << " differs";
        }
    }
}

}  // namespace

TEST(WorkerCountIdentity, EditsBetweenReadsSingTheSameWithAnyWorkerCountAndBlockSize) {
    ExpectEditsSingTheSameWithAnyWorkerCountAndBlockSize(nwsinger2::testing::TinyVoice::Vocoder::kNone);
}

TEST(WorkerCountIdentity, TheNeuralVocoderSingsTheSameWithAnyWorkerCountAndBlockSize) {
    ExpectEditsSingTheSameWithAnyWorkerCountAndBlockSize(nwsinger2::testing::TinyVoice::Vocoder::kOnnx);
}

// A player's reads take only what the output's worker has made; with the
// neural vocoder that worker runs ahead of them alone, and the song comes out
// the same as a blocking render's.
TEST(WorkerCountIdentity, NonBlockingReadsOfTheNeuralVocoderGetTheBlockingRendersSong) {
    LoadedTinyVoice voice(nwsinger2::testing::TinyVoice::Vocoder::kOnnx, "non-blocking-voice.bin");
    const AnalyzedLabel label = TwoPhraseLabel({});
    std::unique_ptr<ISynthesizer> synthesizer = CreateSynthesizer(voice.Voice(), SingingOptions(4));
    ASSERT_NE(synthesizer, nullptr);
    ASSERT_TRUE(synthesizer->SetLabel(label, nullptr));
    const std::vector<double> expected = SingAll(*synthesizer, 13);
    ASSERT_FALSE(expected.empty());

    EXPECT_EQ(synthesizer->Seek(0, 0), 0);
    EXPECT_TRUE(synthesizer->SetBlockingRead(false));
    std::vector<double> samples;
    std::vector<double> block(13 * kIdentityFramePeriod);
    int emptyReads = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (samples.size() < expected.size() && std::chrono::steady_clock::now() < giveUp) {
        VectorParameterWrapper<double> out(block.data(), kIdentityFramePeriod);
        const uint64_t read = synthesizer->Read(13, out);
        if (read == 0) {
            ++emptyReads;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(read * kIdentityFramePeriod));
    }
    ASSERT_EQ(samples.size(), expected.size()) << "the worker made the whole song";
    EXPECT_EQ(std::memcmp(samples.data(), expected.data(), samples.size() * sizeof(double)), 0);
    EXPECT_GT(emptyReads, 0) << "the first read found nothing made yet";
}
