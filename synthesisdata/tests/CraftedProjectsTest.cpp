/*
 * Loads seed files from the fuzz corpora, and one inline project, and checks both the result code
 * and how many entries the manager holds afterwards. The table-driven tests pair files whose
 * shared parts multiply the work with large files that stay proportionate, so a bound that is too
 * loose or too strict shows up. The remaining tests look inside accepted projects, to see that
 * units, start times and shared data reach the right entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/SvpProject.h"

// Small files that once asked the readers for a multiplied amount of work:
// each is a seed of its reader's fuzz target, and each now ends at once,
// refused with nothing kept, or read in full.

using namespace nwsynthesisdata;

namespace {

// A missing seed fails the test with its path but does not stop it; the caller then goes on with
// an empty text. Binary mode keeps the bytes as they are on disk.
std::string ReadSeed(const std::string& target, const std::string& name) {
    const std::string path = std::string(CANTELO_SOURCE_DIR) + "/synthesisdata/fuzz/corpus/" + target + "/" + name;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The shape is the text shown when a case fails. A refused file is expected to give code 5
// together with 0 entries.
struct CraftedCase {
    const char* seed;
    const char* shape;
    uint64_t result;
    uint64_t entries;
};

}  // namespace

// The refused files are small, but their products are not: 30 groups times 4 curves of 2^22 points
// is 503,316,480 points, 200 groups times 60 notes is 12,000 notes, and 100 groups times 100 units
// is 10,000 units. The last file has as many groups as units and must give one entry per group.
TEST(CraftedProjects, QspFilesThatMultiplyTheirWorkAreRefusedWholeOthersReadInFull) {
    const CraftedCase cases[] = {
        {"groups-sharing-long-curves.qsp", "thirty groups read one unit of four curves of 2^22 points", 5, 0},
        {"groups-sharing-notes.qsp", "two hundred groups read one unit of sixty notes", 5, 0},
        {"audio-groups-of-one-id.qsp", "a hundred audio groups of one id each take a hundred units", 5, 0},
        {"many-groups-many-units.qsp", "three hundred groups find their own units among three hundred", 0, 300},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string text = ReadSeed("QspProjectFuzz", c.seed);
        NWSynthesisDataManager manager;
        EXPECT_EQ(manager.LoadXml(text.data(), text.size()), c.result);
        EXPECT_EQ(manager.GetSize(), c.entries);
    }
}

TEST(CraftedProjects, EachGroupOfManyTakesItsOwnUnits) {
    const std::string text = ReadSeed("QspProjectFuzz", "many-groups-many-units.qsp");
    NWSynthesisDataManager manager;
    ASSERT_EQ(manager.LoadXml(text.data(), text.size()), 0u);
    for (uint64_t i = 0; i < manager.GetSize(); ++i) {
        // Entry i must hold just the unit made for it, with path "i.wav" and start i, so entry 7
        // expects "7.wav" at 7. A unit given to the wrong group would show in both values.
        std::vector<NWAudioEvent> events;
        ASSERT_EQ(manager.GetNotes(i, events), 0u);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].path, std::to_string(i) + ".wav");
        EXPECT_EQ(events[0].startTime, static_cast<double>(i));
    }
}

// The products here are 500 notes times 300 references, or 150,000 notes, and 2,000 marks times
// 100 tracks, or 200,000 marks. The accepted file also has many marks and many tracks, but its
// audio tracks only need a start time worked out from the marks.
TEST(CraftedProjects, SvpFilesThatMultiplyTheirWorkAreRefusedWholeOthersReadInFull) {
    const CraftedCase cases[] = {
        {"library-group-referenced-often.svp", "a library group of 500 notes referenced 300 times", 5, 0},
        {"tempo-marks-in-many-tracks.svp", "two thousand tempo marks written into a hundred tracks", 5, 0},
        {"tempo-marks-and-audio-tracks.svp", "three hundred audio tracks start after a thousand tempo marks", 0, 300},
    };
    for (const CraftedCase& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string text = ReadSeed("SvpFuzz", c.seed);
        NWSynthesisDataManager manager;
        EXPECT_EQ(manager.LoadJson(text.data(), text.size()), c.result);
        EXPECT_EQ(manager.GetSize(), c.entries);
    }
}

// A thousand tempo marks of 120 per minute, 960 ticks apart, then the tracks
// at tick 960,000: half a second per quarter note, 500 seconds in all.
TEST(CraftedProjects, AudioTracksAfterManyTempoMarksStartWhereTheMarksPutThem) {
    const std::string text = ReadSeed("SvpFuzz", "tempo-marks-and-audio-tracks.svp");
    SvpProject project;
    ASSERT_EQ(ParseSvpProject(text, project), 0u);
    ASSERT_EQ(project.tracks.size(), 300u);
    // 960,000 ticks are 1,000 quarter notes, and 1,000 times 0.5 is 500. Both numbers are exact in
    // binary, so the test can ask for equality.
    for (const SvpTrack& track : project.tracks) EXPECT_EQ(track.startTime, 500.0);
}

// Sharing stays possible within the bound: two groups of one id each read the
// unit they share.
TEST(CraftedProjects, TwoGroupsSharingOneUnitBothReadIt) {
    const std::string text =
        "<Scenario><Units><Unit Group=\"s\"><Song><Tempo/><Beat/><Score Husky=\"0.5\"/></Song></Unit>"
        "<Unit Group=\"a\" FilePath=\"a.wav\"/></Units>"
        "<Groups><Group Id=\"s\" Category=\"SingerSong\"/><Group Id=\"s\" Category=\"SingerSong\"/>"
        "<Group Id=\"a\" Category=\"OuterAudio\"/><Group Id=\"a\" Category=\"OuterAudio\"/></Groups></Scenario>";
    NWSynthesisDataManager manager;
    ASSERT_EQ(manager.LoadXml(text.data(), text.size()), 0u);
    ASSERT_EQ(manager.GetSize(), 4u);
    // Entries follow the order of the groups: 0 and 1 are the singer groups, 2 and 3 the audio
    // groups, hence 2 + i. Each pair names one id, so both members must report the same unit's
    // content.
    for (uint64_t i = 0; i < 2; ++i) {
        NWSingerData data;
        ASSERT_EQ(manager.GetSingerData(i, data), 0u);
        EXPECT_EQ(data.GetHusky(), 0.5);
        std::vector<NWAudioEvent> events;
        ASSERT_EQ(manager.GetNotes(2 + i, events), 0u);
        EXPECT_EQ(events.size(), 1u);
    }
}
