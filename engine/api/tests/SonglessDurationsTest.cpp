/*
 * Brings a singer into one of five states that end with a voice but without a song, then reads its
 * phoneme durations in two ways. Each parameter of the suite names one state, and the switch in
 * the test body performs the calls that lead there. The two reads must then return the same code,
 * and a successful one must leave its output empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWParameterChange.h"
#include "engine/api/NWSinger.h"
#include "engine/api/tests/EditedSongs.h"
#include "engine/api/tests/SingingFixtures.h"

// A singer given a voice but no song yet has no phoneme durations to give,
// whatever timing the user gave or took back before it or the song before the
// voice was loaded: read whole or as a change, the read fails alike or is
// empty.

using namespace nwsinger2;
using namespace nwsinger2::testing::edited;
using nwsinger2::testing::singing::LoadedTinyVoice;

namespace {

enum class Before { kNothing, kUserTimingSet, kUserTimingSetThenLetGo, kUserTimingRefused, kSongThenVoiceAgain };

struct SonglessCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    Before before;
};

const SonglessCase kSonglessCases[] = {
    {"NothingGiven", Before::kNothing},
    {"UserTimingSet", Before::kUserTimingSet},
    {"UserTimingSetThenLetGo", Before::kUserTimingSetThenLetGo},
    {"UserTimingRefused", Before::kUserTimingRefused},
    {"SongReadThenVoiceLoadedAgain", Before::kSongThenVoiceAgain},
};

}  // namespace

class SonglessDurations : public ::testing::TestWithParam<SonglessCase> {};

TEST_P(SonglessDurations, ReadWholeOrAsAChangeNoDurationsComeBack) {
    LoadedTinyVoice voice;
    NWSinger singer;
    ASSERT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0);
    const std::vector<double> given{0.1, 0.25, 0.5, 0.75};
    std::vector<double> refused = given;
    // One NaN among usable values is what sets this list apart from the given one.
    refused[2] = std::nan("");
    switch (GetParam().before) {
        case Before::kNothing: break;
        // The return codes of the timing calls are not checked, in this case or the next ones;
        // only the reads afterwards are judged.
        case Before::kUserTimingSet: singer.SetParameter(kEditedTimingKind, given); break;
        case Before::kUserTimingSetThenLetGo:
            singer.SetParameter(kEditedTimingKind, given);
            singer.UnsetParameter(kEditedTimingKind);
            break;
        case Before::kUserTimingRefused: singer.SetParameter(kEditedTimingKind, refused); break;
        case Before::kSongThenVoiceAgain: {
            EditedSongs songs;
            NWAnalyzedScore analysed;
            songs.Analyse(FirstSong(), analysed);
            ASSERT_EQ(singer.SetAnalyzedScore(analysed), 0);
            std::vector<double> sung;
            NWParameterChange change;
            ASSERT_EQ(singer.GetParameterChange(kEditedTimingKind, sung, change), 0);
            // Shows that the singer did have durations, so an empty read after the second
            // Initialize is not just a song that never gave any.
            ASSERT_FALSE(sung.empty());
            ASSERT_EQ(singer.Initialize(&voice.Facade(), nullptr), 0);
            break;
        }
    }
    // The leftover value makes a read that reports success without clearing its output fail the
    // check.
    std::vector<double> whole{-1.0};
    const int wholeCode = singer.GetParameter(kEditedTimingKind, whole, kEditedOpenBound, kEditedOpenBound, true);
    // The contents matter only on success; after a failure the vector may hold anything.
    if (wholeCode == 0) EXPECT_TRUE(whole.empty()) << whole.size();
    std::vector<double> out{-1.0};
    NWParameterChange change;
    const int changeCode = singer.GetParameterChange(kEditedTimingKind, out, change);
    // Ties the two reads together without fixing a particular code.
    EXPECT_EQ(changeCode, wholeCode);
    if (changeCode == 0) EXPECT_TRUE(out.empty()) << out.size();
}

INSTANTIATE_TEST_SUITE_P(EveryCase, SonglessDurations, ::testing::ValuesIn(kSonglessCases),
                         [](const ::testing::TestParamInfo<SonglessCase>& info) {
                             return std::string(info.param.name);
                         });
