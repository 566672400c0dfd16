/*
 * Checks the list of track entries that a manager keeps by index. Setters create missing entries,
 * and setting singer data or notes also decides the entry's kind and discards what belonged to the
 * former one. Getters return 0 on success, 4 for an index past the end, 5 for an entry of the
 * wrong kind, and 6 for a singer entry that has no data. Tests that must look at or prepare the
 * entries directly use the implementation class, the others the public manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"

using namespace nwsynthesisdata;

namespace {

NWTrackInfo Info(const std::string& name) {
    NWTrackInfo info;
    info.name = name;
    info.volume = 0.5;
    info.pan = -0.25;
    info.solo = true;
    info.mute = false;
    return info;
}

// Accepts five groups of lower-case hex digits, 8-4-4-4-12, which with the four hyphens makes 36
// characters. The pattern is static so that it is compiled only once.
bool IsRandomId(const std::string& id) {
    static const std::regex kForm("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    return std::regex_match(id, kForm);
}

}  // namespace

TEST(NWSynthesisDataManager, ANewManagerIsEmpty) {
    NWSynthesisDataManager manager;
    NWTrackInfo info;
    NWSingerData data;
    std::vector<NWAudioEvent> events;
    EXPECT_EQ(manager.GetSize(), 0u);
    // GetType returns the kind itself and has no error code, so an index past the end gives 0
    // where the other getters give 4.
    EXPECT_EQ(manager.GetType(0), 0u);
    EXPECT_EQ(manager.GetTrackInfo(0, info), 4u);
    EXPECT_EQ(manager.GetSingerData(0, data), 4u);
    EXPECT_EQ(manager.GetNotes(0, events), 4u);
}

TEST(NWSynthesisDataManager, SettingARowPastTheEndGrowsTheListWithDefaultEntries) {
    NWSynthesisDataManagerImpl impl;
    // Index 5 in an empty list creates entries 0 to 5. Track information alone doesn't give an
    // entry a kind, and the entries created on the way get ids of their own too.
    EXPECT_EQ(impl.SetTrackInfo(5, Info("six")), 0u);
    ASSERT_EQ(impl.entries.size(), 6u);
    std::set<std::string> ids;
    for (const NWSynthesisDataEntry& entry : impl.entries) {
        EXPECT_EQ(entry.kind, kTrackKindNone);
        EXPECT_EQ(entry.language, "Japanese");
        EXPECT_TRUE(IsRandomId(entry.id)) << entry.id;
        EXPECT_EQ(entry.id.size(), 36u);
        ids.insert(entry.id);
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(impl.entries[5].trackInfo.name, "six");
    EXPECT_EQ(impl.entries[4].trackInfo.name, "");
}

TEST(NWSynthesisDataManager, TrackInfoIsCopiedInAndOutForAnyKind) {
    NWSynthesisDataManager manager;
    // Even an empty list of notes creates the entry and makes it an audio one. The track
    // information set afterwards must not change that kind.
    manager.SetNotes(0, {});
    manager.SetTrackInfo(0, Info("drums"));
    NWTrackInfo info;
    EXPECT_EQ(manager.GetTrackInfo(0, info), 0u);
    EXPECT_EQ(info.name, "drums");
    EXPECT_EQ(info.volume, 0.5);
    EXPECT_EQ(info.pan, -0.25);
    EXPECT_TRUE(info.solo);
    EXPECT_FALSE(info.mute);
    EXPECT_EQ(manager.GetType(0), kTrackKindAudio);
}

TEST(NWSynthesisDataManager, SetSingerDataKeepsOnlyItsOwnCopyOfTheLastData) {
    NWSynthesisDataManager manager;
    {
        NWSingerData first;
        first.SetAlpha(1.0);
        first.SetParameter(NWSingerData::kLogF0Parameter, {5.0});
        EXPECT_EQ(manager.SetSingerData(1, first), 0u);
        // The second record replaces the first as a whole, so the first one's curve must not shine
        // through. Both records are gone before anything is read back, which only works if the
        // manager holds its own copy.
        NWSingerData second;
        second.SetAlpha(2.0);
        EXPECT_EQ(manager.SetSingerData(1, second), 0u);
    }
    EXPECT_EQ(manager.GetSize(), 2u);
    EXPECT_EQ(manager.GetType(0), kTrackKindNone);
    EXPECT_EQ(manager.GetType(1), kTrackKindSinger);
    NWSingerData out;
    // A value already in the output must be wiped, because the stored record has no tune.
    out.SetTune(9.0);
    EXPECT_EQ(manager.GetSingerData(1, out), 0u);
    EXPECT_EQ(out.GetAlpha(), 2.0);
    EXPECT_EQ(out.GetTune(), kUnsetValue);
    std::vector<double> curve;
    out.GetParameter(NWSingerData::kLogF0Parameter, curve);
    EXPECT_TRUE(curve.empty());
}

TEST(NWSynthesisDataManager, EachGetterAnswersForTheKindsItServes) {
    NWSynthesisDataManagerImpl impl;
    impl.SetTrackInfo(0, Info("none"));
    impl.SetSingerData(1, NWSingerData());
    impl.SetNotes(2, {{1.5, "a.wav"}});
    impl.entries.resize(4);
    impl.entries[3].kind = kTrackKindSinger;  // as a reader may leave it: no data

    struct Case {
        uint64_t index;
        uint64_t singerResult;
        uint64_t notesResult;
    };
    // Row 3 separates the two failures: its kind is right for singer data, but there is none, so
    // it gives 6 and not 5. Row 4 is just past the four entries.
    const Case cases[] = {{0, 5, 5}, {1, 0, 5}, {2, 5, 0}, {3, 6, 5}, {4, 4, 4}};
    for (const Case& c : cases) {
        NWSingerData data;
        std::vector<NWAudioEvent> events;
        EXPECT_EQ(impl.GetSingerData(c.index, data), c.singerResult) << c.index;
        EXPECT_EQ(impl.GetNotes(c.index, events), c.notesResult) << c.index;
    }
}

TEST(NWSynthesisDataManager, SetNotesTurnsASingerEntryIntoAnAudioEntry) {
    NWSynthesisDataManagerImpl impl;
    impl.SetSingerData(0, NWSingerData());
    // No entry built by the setters would hold singer data and talk parts together. Putting both
    // in shows that SetNotes removes either.
    impl.entries[0].talkParts.push_back({2.0, std::make_unique<NWTalkerData>()});
    const std::vector<NWAudioEvent> events = {{0.0, "a.wav"}, {2.5, "/abs/b.flac"}};
    EXPECT_EQ(impl.SetNotes(0, events), 0u);
    EXPECT_EQ(impl.GetType(0), kTrackKindAudio);
    EXPECT_EQ(impl.entries[0].singerData, nullptr);
    EXPECT_TRUE(impl.entries[0].talkParts.empty());
    NWSingerData data;
    EXPECT_EQ(impl.GetSingerData(0, data), 5u);
    std::vector<NWAudioEvent> out;
    EXPECT_EQ(impl.GetNotes(0, out), 0u);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].startTime, 2.5);
    EXPECT_EQ(out[1].path, "/abs/b.flac");
}

TEST(NWSynthesisDataManager, SetSingerDataDropsTalkParts) {
    NWSynthesisDataManagerImpl impl;
    impl.entries.resize(1);
    // The talk entry is assembled by hand, since the point is only what SetSingerData leaves of
    // it.
    impl.entries[0].kind = kTrackKindTalk;
    impl.entries[0].talkParts.push_back({0.0, std::make_unique<NWTalkerData>()});
    impl.SetSingerData(0, NWSingerData());
    EXPECT_EQ(impl.GetType(0), kTrackKindSinger);
    EXPECT_TRUE(impl.entries[0].talkParts.empty());
}

TEST(NWSynthesisDataManager, ClearDropsEveryEntryAndKeepsTheMasterVolume) {
    NWSynthesisDataManagerImpl impl;
    impl.masterVolume = 0.75;
    impl.SetSingerData(0, NWSingerData());
    // Index 3 also creates the empty entries 1 and 2, so Clear has four entries of different kinds
    // to drop. The master volume belongs to the manager, not to an entry, and stays.
    impl.SetNotes(3, {});
    impl.Clear();
    EXPECT_TRUE(impl.entries.empty());
    EXPECT_EQ(impl.masterVolume, 0.75);
}

TEST(NWSynthesisDataManager, EveryIdIsFresh) {
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        const std::string id = MakeRandomId();
        ASSERT_TRUE(IsRandomId(id)) << id;
        // A repeated id would be merged by the set and bring the final count below 100.
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}
