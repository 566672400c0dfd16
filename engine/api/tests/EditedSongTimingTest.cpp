#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"
#include "engine/api/tests/EditedSongs.h"
#include "engine/api/tests/SingingFixtures.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// A singer that sings one edit of a song after another holds what a singer
// given only the last edit holds: the same timing and the same samples, after
// random edits of every kind (lyric, pitch, length, a note added or taken
// away, an edit undone), most of them late in the song, where what the
// earlier phonemes gave may be kept.

using namespace nwsinger2;
using namespace nwsinger2::testing::edited;
using nwsinger2::testing::TinyVoice;
using nwsinger2::testing::singing::LoadedTinyVoice;

namespace {

struct SungEdit {
    std::vector<double> timing;
    std::vector<double> samples;
};

// Set, the timing read first as a song track reads it, then every sample.
SungEdit SingEdit(NWSinger& singer, EditedSongs& songs, const EditedSong& song) {
    SungEdit sung;
    NWAnalyzedScore analysed;
    songs.Analyse(song, analysed);
    EXPECT_EQ(singer.SetAnalyzedScore(analysed), 0);
    EXPECT_EQ(singer.GetParameter(kEditedTimingKind, sung.timing, kEditedOpenBound, kEditedOpenBound, true), 0);
    NWSynthCondition condition;
    condition.SetWaveformBuffer(&sung.samples);
    EXPECT_EQ(singer.Synthesize(condition, false), 0);
    return sung;
}

// Edit after edit on one singer, each sung edit against a fresh singer's; the last
// edit as the fresh singer sang it.
SungEdit SingEditsOfSeed(LoadedTinyVoice& voice, EditedSongs& songs, unsigned seed) {
    std::mt19937 random(seed);
    // Every kind once, in an order of the seed's.
    std::vector<EditKind> kinds{EditKind::kLyric,  EditKind::kPitch,  EditKind::kLength,
                                EditKind::kInsert, EditKind::kDelete, EditKind::kUndo};
    std::shuffle(kinds.begin(), kinds.end(), random);
    NWSinger edited;
    EXPECT_EQ(edited.Initialize(&voice.Facade(), nullptr), 0);
    std::vector<EditedSong> history{FirstSong()};
    SingEdit(edited, songs, history.back());
    SungEdit expected;
    for (size_t step = 0; step < kinds.size(); ++step) {
        const EditKind kind = kinds[step];
        if (kind == EditKind::kUndo && history.size() > 1) {
            history.pop_back();
        } else {
            history.push_back(Edited(history.back(), kind, random));
        }
        const SungEdit sung = SingEdit(edited, songs, history.back());
        NWSinger fresh;
        EXPECT_EQ(fresh.Initialize(&voice.Facade(), nullptr), 0);
        expected = SingEdit(fresh, songs, history.back());
        EXPECT_FALSE(expected.timing.empty());
        EXPECT_FALSE(expected.samples.empty());
        EXPECT_EQ(sung.timing, expected.timing) << "seed " << seed << ", step " << step;
        EXPECT_EQ(sung.samples, expected.samples) << "seed " << seed << ", step " << step;
    }
    return expected;
}

}  // namespace

// With the voice's generation skipping too: the skips of the phonemes an edit left
// alone are those of the label before.
TEST(EditedSongTiming, EditsOneAfterAnotherSingAsTheLastEditSungAlone) {
    LoadedTinyVoice plain;
    LoadedTinyVoice skipping(TinyVoice::Vocoder::kNone, "singing-tiny-voice-skipping.bin",
                             {{"SKIPPING_PATTERNS", "*-pau+*,*-sil+*[2-4]"}});
    EditedSongs songs;
    for (const unsigned seed : {1u, 2u}) {
        const SungEdit plainLast = SingEditsOfSeed(plain, songs, seed);
        const SungEdit skippingLast = SingEditsOfSeed(skipping, songs, seed);
        // The skips are heard: the rests' frames are not generated.
        EXPECT_EQ(skippingLast.timing, plainLast.timing) << "seed " << seed;
        EXPECT_NE(skippingLast.samples, plainLast.samples) << "seed " << seed;
    }
}

namespace {

struct TrackReads {
    std::vector<double> defaults;
    std::vector<double> given;
    std::vector<double> read;
    std::vector<double> samples;
    std::vector<double> readUnset;
};

// A song track's reads of one edit: the timing without the user's, the whole
// timing given back (one end frame moved by the user when asked), the timing
// read again and sung, then the user's timing let go and read once more.
TrackReads ReadAsASongTrack(NWSinger& singer, EditedSongs& songs, const EditedSong& song, bool userMoves) {
    TrackReads reads;
    NWAnalyzedScore analysed;
    songs.Analyse(song, analysed);
    EXPECT_EQ(singer.SetAnalyzedScore(analysed), 0);
    EXPECT_EQ(singer.UnsetParameter(kEditedTimingKind), 0);
    EXPECT_EQ(singer.GetParameter(kEditedTimingKind, reads.defaults, kEditedOpenBound, kEditedOpenBound, true), 0);
    reads.given = reads.defaults;
    if (userMoves && reads.given.size() > 2) {
        const size_t middle = reads.given.size() / 2;
        reads.given[middle] = (reads.given[middle] + reads.given[middle + 1]) / 2;
    }
    EXPECT_EQ(singer.SetParameter(kEditedTimingKind, reads.given), 0);
    EXPECT_EQ(singer.GetParameter(kEditedTimingKind, reads.read, kEditedOpenBound, kEditedOpenBound, true), 0);
    NWSynthCondition condition;
    condition.SetWaveformBuffer(&reads.samples);
    EXPECT_EQ(singer.Synthesize(condition, false), 0);
    EXPECT_EQ(singer.UnsetParameter(kEditedTimingKind), 0);
    EXPECT_EQ(singer.GetParameter(kEditedTimingKind, reads.readUnset, kEditedOpenBound, kEditedOpenBound, true), 0);
    return reads;
}

}  // namespace

TEST(EditedSongTiming, ASongTracksReadsEditAfterEditWithTheWholeTimingGivenBackAreAFreshSingersReads) {
    LoadedTinyVoice voice;
    EditedSongs songs;
    std::mt19937 random(5);
    const EditKind kinds[] = {EditKind::kPitch, EditKind::kInsert, EditKind::kLyric, EditKind::kDelete,
                              EditKind::kLength};
    NWSinger edited;
    ASSERT_EQ(edited.Initialize(&voice.Facade(), nullptr), 0);
    EditedSong song = FirstSong();
    ReadAsASongTrack(edited, songs, song, false);
    int step = 0;
    for (const EditKind kind : kinds) {
        for (const bool userMoves : {false, true}) {
            song = Edited(song, kind, random);
            const TrackReads reads = ReadAsASongTrack(edited, songs, song, userMoves);
            NWSinger fresh;
            ASSERT_EQ(fresh.Initialize(&voice.Facade(), nullptr), 0);
            const TrackReads expected = ReadAsASongTrack(fresh, songs, song, userMoves);
            ASSERT_FALSE(expected.defaults.empty());
            EXPECT_EQ(reads.defaults, expected.defaults) << "step " << step;
            EXPECT_EQ(reads.read, expected.read) << "step " << step;
            EXPECT_EQ(reads.samples, expected.samples) << "step " << step;
            EXPECT_EQ(reads.readUnset, expected.defaults) << "step " << step;
            // The user's moved end frame holds.
            if (userMoves) EXPECT_NE(reads.read, reads.defaults) << "step " << step;
            ++step;
        }
    }
}
