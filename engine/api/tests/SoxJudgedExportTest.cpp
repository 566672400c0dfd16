#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/tests/SingingFixtures.h"
#include "engine/core/tests/ScratchFolder.h"

// The song exported as a user exports it, 16-bit WAV through the facade, and
// judged by sox: a file it reads, whose mean is below -70 dBFS and whose peak
// stays under full scale.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;
using nwsinger2::testing::ScratchFolder;
using nwsinger2::testing::TinyVoice;

namespace {

constexpr double kSoxOffsetLimitDbfs = -70.0;
constexpr double kSoxRate = 48000.0;

// What `sox FILE -n stats` says of a file, and its exit status.
struct SoxStats {
    int status = -1;
    std::string text;
    // The value after a label of the stats table; NaN where it is missing.
    double Value(const std::string& label) const {
        const size_t at = text.find("\n" + label);
        if (at == std::string::npos) return std::nan("");
        const char* rest = text.c_str() + at + 1 + label.size();
        char* end = nullptr;
        const double value = std::strtod(rest, &end);
        return end == rest ? std::nan("") : value;
    }
};

SoxStats SoxStatsOf(const std::string& path) {
    SoxStats stats;
    // The path is the scratch folder's own, without quotes in it.
    const std::string command = std::string("'") + CANTELO_SOX + "' '" + path + "' -n stats 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return stats;
    stats.text = "\n";
    char buffer[512];
    for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), pipe)) != 0;) stats.text.append(buffer, read);
    const int result = ::pclose(pipe);
    stats.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return stats;
}

}  // namespace

TEST(SoxJudgedExport, TheExportedSongHasNoOffsetAndNoClippingWithEitherVocoder) {
    for (const TinyVoice::Vocoder vocoder : {TinyVoice::Vocoder::kNone, TinyVoice::Vocoder::kOnnx}) {
        SCOPED_TRACE(vocoder == TinyVoice::Vocoder::kNone ? "MLSA vocoder" : "neural vocoder");
        LoadedTinyVoice voice(vocoder, "sox-tiny-voice.bin");
        AnalysedSong song;
        NWSinger singer;
        ASSERT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0);
        ASSERT_EQ(singer.SetAnalyzedScore(song.Analysed()), 0);
        ScratchFolder folder;
        const std::string path = folder.File("exported-song.wav");
        std::vector<double> samples;
        NWSynthCondition condition;
        condition.SetWaveformBuffer(&samples);
        condition.SetOutputFile(path, 0);
        ASSERT_EQ(singer.Synthesize(condition, false), 0);
        ASSERT_FALSE(samples.empty());

        const SoxStats stats = SoxStatsOf(path);
        ASSERT_EQ(stats.status, 0) << stats.text;
        EXPECT_NEAR(stats.Value("Length s"), static_cast<double>(samples.size()) / kSoxRate, 0.001) << stats.text;
        const double offset = stats.Value("DC offset");
        ASSERT_FALSE(std::isnan(offset)) << stats.text;
        EXPECT_LT(20.0 * std::log10(std::max(std::fabs(offset), 1e-12)), kSoxOffsetLimitDbfs) << stats.text;
        // Full scale is 0 dB, which a clipped song reaches, and clipped
        // stretches of equal samples make the flat factor rise from 0.
        const double peak = stats.Value("Pk lev dB");
        ASSERT_FALSE(std::isnan(peak)) << stats.text;
        EXPECT_LT(peak, -0.1) << stats.text;
        EXPECT_EQ(stats.Value("Flat factor"), 0.0) << stats.text;
        EXPECT_LT(stats.Value("RMS lev dB"), -6.0) << stats.text;
        EXPECT_GT(stats.Value("RMS lev dB"), -60.0) << "the voice sings\n" << stats.text;
    }
}
