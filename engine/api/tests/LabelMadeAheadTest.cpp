/*
 * Sings MusicXML songs through the same voice with and without an earlier MakeLabel call and
 * requires identical results. AheadSongs turns a song file into an NWAnalyzedScore; SingSet passes
 * that score to a new singer, and SingWhole collects timing and samples into a Sung for
 * comparison. The label made ahead travels inside the score, not the test code, so MakeLabel has
 * to come after Analyse and before SetAnalyzedScore.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/tests/SingingFixtures.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// A label made ahead of SetAnalyzedScore is the label SetAnalyzedScore makes itself:
// the singer holds the same timing and sings the same samples. A score analysed
// again after its label was made is labelled again when it is set.

using namespace nwsinger2;
using nwsinger2::testing::JapanesePackage;
using nwsinger2::testing::singing::LoadedTinyVoice;

namespace {

constexpr uint64_t kAheadTimingKind = 1;
constexpr double kAheadOpenBound = -1e10;

class AheadSongs {
public:
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    AheadSongs() { EXPECT_EQ(analyzer_.Initialize("ja_JPr", package_.Blocks(), nullptr, 0), 0); }

    // The song of the file analysed into the given score.
    void Analyse(const std::string& name, NWAnalyzedScore& analysed) {
        std::ifstream file(std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/songs/" + name,
                           std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const std::string document = text.str();
        NWScore score;
        ASSERT_EQ(score.LoadMusicXml(document.data(), document.size()), 0) << name;
        ASSERT_EQ(analyzer_.Analyze(score, analysed), 0) << name;
    }

private:
    // Declared before the analyzer so that it is built first and destroyed last; the analyzer is
    // initialized from its blocks.
    JapanesePackage package_;
    NWAnalyzer analyzer_;
};

struct Sung {
    std::vector<double> timing;
    std::vector<double> samples;
};

Sung SingWhole(NWSinger& singer) {
    Sung sung;
    EXPECT_EQ(singer.GetParameter(kAheadTimingKind, sung.timing, kAheadOpenBound, kAheadOpenBound, true), 0);
    NWSynthCondition condition;
    // The condition is given the address of sung.samples, so that vector must stay alive and in
    // place until Synthesize returns.
    condition.SetWaveformBuffer(&sung.samples);
    EXPECT_EQ(singer.Synthesize(condition, false), 0);
    return sung;
}

Sung SingSet(LoadedTinyVoice& voice, NWAnalyzedScore& analysed, bool madeAhead) {
    // A new singer for every call keeps state from an earlier song out of the comparison.
    NWSinger singer;
    EXPECT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0);
    if (madeAhead) EXPECT_EQ(singer.MakeLabel(analysed), 0);
    EXPECT_EQ(singer.SetAnalyzedScore(analysed), 0);
    return SingWhole(singer);
}

}  // namespace

TEST(LabelsMadeAhead, SingTheSongAsTheLabelsMadeWhenSet) {
    LoadedTinyVoice voice;
    AheadSongs songs;
    for (const char* name : {"japanese-song.musicxml", "beat-song.musicxml"}) {
        // Two analyses of one song, so the label made for one score cannot reach the other.
        NWAnalyzedScore whenSet, ahead;
        songs.Analyse(name, whenSet);
        songs.Analyse(name, ahead);
        const Sung expected = SingSet(voice, whenSet, false);
        const Sung sung = SingSet(voice, ahead, true);
        // Two empty results would compare equal, so the reference must hold something first.
        ASSERT_FALSE(expected.timing.empty()) << name;
        ASSERT_FALSE(expected.samples.empty()) << name;
        EXPECT_EQ(sung.timing, expected.timing) << name;
        EXPECT_EQ(sung.samples, expected.samples) << name;
        EXPECT_EQ(ahead.GetLabelMadeAhead(), nullptr) << name << ": setting takes the label";
    }
}

TEST(LabelsMadeAhead, AScoreAnalysedAgainAfterItsLabelWasMadeIsLabelledAgain) {
    LoadedTinyVoice voice;
    AheadSongs songs;
    NWAnalyzedScore beat, reanalysed;
    songs.Analyse("beat-song.musicxml", beat);
    const Sung expected = SingSet(voice, beat, false);

    NWSinger singer;
    ASSERT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0);
    songs.Analyse("japanese-song.musicxml", reanalysed);
    ASSERT_EQ(singer.MakeLabel(reanalysed), 0);
    // Overwrites the score that still carries the first song's label. Were that label kept, the
    // singer would be set with japanese-song's label for beat-song's notes.
    songs.Analyse("beat-song.musicxml", reanalysed);
    EXPECT_EQ(reanalysed.GetLabelMadeAhead(), nullptr);
    ASSERT_EQ(singer.SetAnalyzedScore(reanalysed), 0);
    const Sung sung = SingWhole(singer);
    EXPECT_EQ(sung.timing, expected.timing);
    EXPECT_EQ(sung.samples, expected.samples);
}
