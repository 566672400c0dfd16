#include <gtest/gtest.h>

#include "engine/api/tests/SongLabelHelpers.h"

// A French song from MusicXML to the label texts the voice models read,
// through the public score and analysis calls: liaison (les amis, sont ici,
// nos amis), elision (l'amour, c'est) and a silent liaison consonant before a
// consonant (c'est le), sung with the French package the build wrote. The
// golden label file was made by this code and checked by hand.

using namespace nwsinger2;
using namespace nwsinger2::testing::songs;

TEST(FrenchSongLabels, FrenchSongFromMusicXmlGivesTheGoldenLabels) {
    const BuiltPackage package(CANTELO_FRENCH_PACKAGE_DIR, {"fr_FR/dict.bin", "fr_FR/ssep.bin"});
    const Analysis analysis = AnalyseSong("french-song.musicxml", "fr_FR", package.blocks);
    // les‿amis sont‿ici (breath) et l'amour (rest) c'est le jour de nos‿amis
    EXPECT_EQ(analysis.phonemes,
              "pau l e z a m i s on t i s i br e l a m u r pau s eh l ax zh u r d ax n o z a m i pau");
    EXPECT_EQ(analysis.languages, "0 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 0 6 6 6 6 6 6 6 6 6 6 6 6 6 6 6 0");
    ExpectGolden(analysis.labels, "french-song.lab");
}
