/*
 * Sends project text through SaveXml, LoadXml and SaveXml again and checks that nothing is lost on
 * the way. Save and Load carry the text from a manager filled by setters to a fresh one, whose
 * tracks are then compared with what was set. Equal bytes from both saves show that loading kept
 * what the text holds, while the checks on single values would catch something that saving itself
 * dropped. The loaded score is replayed into a RecordingScore, so it can be compared call by call.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/api/NWScore.h"

#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/tests/QspFixtures.h"
#include "synthesisdata/tests/RecordingScore.h"

using namespace nwsynthesisdata;

namespace {

// A failed save is reported but does not stop the test, so the text may then be incomplete.
std::string Save(const NWSynthesisDataManager& manager) {
    std::ostringstream text;
    EXPECT_EQ(manager.SaveXml(text), 0u);
    return text.str();
}

uint64_t Load(NWSynthesisDataManager& manager, const std::string& text) {
    return manager.LoadXml(text.data(), text.size());
}

NWTrackInfo Info(const std::string& name, double volume, double pan, bool solo, bool mute) {
    NWTrackInfo info;
    info.name = name;
    info.volume = volume;
    info.pan = pan;
    info.solo = solo;
    info.mute = mute;
    return info;
}

}  // namespace

TEST(QspRoundTrip, AManagerFilledBySettersSavesLoadsAndSavesTheSameBytes) {
    NWSynthesisDataManager manager;
    NWSingerData data;
    FillSingerData(data);
    FillScore(data.GetScore(), 0);
    manager.SetSingerData(0, data);
    manager.SetNotes(1, {AudioEvent(0, "a.wav"), AudioEvent(65.25, "sub/b.flac"), AudioEvent(3725.5, "/c.wav")});
    manager.SetTrackInfo(0, Info("Lead", 0.8, -0.25, true, false));
    manager.SetTrackInfo(1, Info("Backing", 1.5, 0.5, false, true));
    const std::string first = Save(manager);

    NWSynthesisDataManager loaded;
    ASSERT_EQ(Load(loaded, first), 0u);
    ASSERT_EQ(loaded.GetSize(), 2u);
    EXPECT_EQ(Save(loaded), first);

    NWSingerData read;
    ASSERT_EQ(loaded.GetSingerData(0, read), 0u);
    // Alpha passes through its written form (value / 20 + 0.55) and comes back within rounding.
    for (uint64_t type : {1, 6, 7, 8, 9, 10, 12}) {
        std::vector<double> expected;
        std::vector<double> actual;
        data.GetParameter(type, expected);
        read.GetParameter(type, actual);
        // The loop indexes both vectors by the size of actual, so a difference in size has to end
        // the test here.
        ASSERT_EQ(actual.size(), expected.size()) << type;
        for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << type << " " << i;
    }
    EXPECT_NEAR(read.GetAlpha(), data.GetAlpha(), 1e-12);
    EXPECT_EQ(read.GetPitchShift(), data.GetPitchShift());
    EXPECT_EQ(read.GetVibratoAmplitude(), 0.0);

    RecordingScore score;
    ASSERT_EQ(read.GetScore().CopyTo(score), 0);
    // The tied chain comes back as one note split at the tempo change; a
    // measure and a half of rest closes the song.
    const std::vector<std::string> expected = {
        "tempo 120",
        "beat 4/4",
        "key 1 -3",
        "dynamics 7",
        "rest 960",
        "note 480 'ka' 60 tie 0 slur 1 syl 1 lang 1",
        "note 480 'ze' 62 tie 0 slur 2 syl 2 lang 1",
        "note 480 'la[l a,a]' 64 tie 1 slur 0 syl 3 lang 0",
        "tempo 90.5",
        "note 1440 '' 64 tie 2 slur 0 syl 3 lang 0",
        "note 960 'sa' 67 tie 0 slur 0 syl 0 lang 5 breath",
        "rest 480",
        "note 240 'do' 72 tie 0 slur 0 syl 3 lang 0 accent staccato",
        "rest 6000",
    };
    // The split follows from the clocks: 960 of rest and three notes of 480 reach 2400, where the
    // tempo changes, so the tied note of 1920 becomes 480 + 1440. The last note ends at 5520, and
    // the rest of 6000 leads to 11520, which is three 4/4 measures of 3840.
    EXPECT_EQ(score.calls, expected);
}

TEST(QspRoundTrip, CraftedNamesCastIdsAndPathsSurviveUnchanged) {
    const std::string crafted = "a \"quoted\" <name> & 'more' </Group>";
    NWSynthesisDataManager manager;
    NWSingerData data;
    manager.SetSingerData(0, data);
    manager.SetNotes(1, {AudioEvent(1, "dir & <x>/\"a\".wav"), AudioEvent(2, "C:\\music\\b.wav")});
    manager.SetTrackInfo(0, Info(crafted, 0, 0, false, false));
    manager.SetTrackInfo(1, Info("\"<&>\"", 0, 0, false, false));
    std::ostringstream text;
    ASSERT_EQ(manager.SaveXmlTrack(text, 1), 0u);
    const std::string project = Save(manager);

    NWSynthesisDataManager loaded;
    ASSERT_EQ(Load(loaded, project), 0u);
    ASSERT_EQ(loaded.GetSize(), 2u);
    NWTrackInfo info;
    ASSERT_EQ(loaded.GetTrackInfo(0, info), 0u);
    EXPECT_EQ(info.name, crafted);
    ASSERT_EQ(loaded.GetTrackInfo(1, info), 0u);
    EXPECT_EQ(info.name, "\"<&>\"");
    std::vector<NWAudioEvent> events;
    ASSERT_EQ(loaded.GetNotes(1, events), 0u);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].path, "dir & <x>/\"a\".wav");
    EXPECT_EQ(events[1].path, "C:\\music\\b.wav");
    // Equal text on the second save also shows that markup characters are not escaped once more
    // with each cycle.
    EXPECT_EQ(Save(loaded), project);

    NWSynthesisDataManager track;
    ASSERT_EQ(Load(track, text.str()), 0u);
    // A track file holds a single entry, so what was row 1 in the project is row 0 here.
    ASSERT_EQ(track.GetNotes(0, events), 0u);
    EXPECT_EQ(events[0].path, "dir & <x>/\"a\".wav");
}
