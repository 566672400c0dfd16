#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/tests/SingingFixtures.h"

// A singer's labels are made ahead on one thread while another renders through
// the same singer, as a song track's edits do while the song plays; the analysis
// set last is then sung as a singer given only it sings it.

using namespace nwsinger2;
using namespace nwsinger2::testing::singing;
using nwsinger2::testing::TinyVoice;

namespace {

constexpr uint64_t kMadeAheadTimingKind = 1;
constexpr double kMadeAheadOpen = -1e10;
constexpr int kMadeAheadEdits = 6;

std::vector<double> TimingOf(NWSinger& singer) {
    std::vector<double> timing;
    EXPECT_EQ(singer.GetParameter(kMadeAheadTimingKind, timing, kMadeAheadOpen, kMadeAheadOpen, true), 0);
    return timing;
}

}  // namespace

TEST(LabelsMadeWhileSinging, LabelsMadeAheadDuringRendersSingTheLastScoreSet) {
    LoadedTinyVoice voice(TinyVoice::Vocoder::kNone, "labels-ahead-threads-voice.bin");
    AnalysedSong song;
    NWSinger singer;
    ASSERT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0);
    ASSERT_EQ(singer.SetAnalyzedScore(song.Analysed()), 0);
    const std::vector<double> expected = TimingOf(singer);
    ASSERT_FALSE(expected.empty());

    // The render thread sings short stretches for as long as the edits take, and at
    // least once between two of them.
    std::atomic<int> edits{0};
    std::atomic<int> rendersSinceEdit{0};
    std::atomic<bool> failed{false};
    std::thread renders([&] {
        std::vector<double> samples;
        NWSynthCondition condition;
        condition.SetWaveformBuffer(&samples);
        for (double at = 0.0; edits.load() < kMadeAheadEdits; at = at < 0.5 ? at + 0.05 : 0.0) {
            condition.SetBeginTime(at);
            condition.SetEndTime(at + 0.05);
            if (singer.Synthesize(condition, false) != 0) failed = true;
            ++rendersSinceEdit;
        }
    });
    for (int edit = 0; edit < kMadeAheadEdits; ++edit) {
        while (rendersSinceEdit.load() == 0) std::this_thread::yield();
        EXPECT_EQ(singer.MakeLabel(song.Analysed()), 0) << edit;
        EXPECT_EQ(singer.SetAnalyzedScore(song.Analysed()), 0) << edit;
        rendersSinceEdit = 0;
        ++edits;
    }
    renders.join();
    EXPECT_FALSE(failed.load());
    EXPECT_EQ(TimingOf(singer), expected);
}
