/*
 * Checks how SVP project JSON is parsed and turned into score calls, both directly and through
 * NWSynthesisDataManager. The helpers build projects as JSON values, which each test alters and
 * dumps to text, since the parser takes text. TrackCalls then runs ParseSvpProject and
 * WriteSvpScore into a RecordingScore, whose list of call strings is compared with the expected
 * one. Times go in as blicks and come out as ticks, with 960 ticks to a quarter note. The later
 * tests load the same kind of text into the manager and read tracks, audio events and names back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/api/NWScore.h"

#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/SvpProject.h"
#include "synthesisdata/tests/RecordingScore.h"

using namespace nwsynthesisdata;
using Json = nlohmann::json;

namespace {

// Multiples of this value convert to whole ticks. A quarter note is 960 * 735000 = 705600000
// blicks, which still fits 32 bits, but a few of them don't, hence the 64-bit type.
constexpr uint64_t kBlicksPerTick = 735000;
constexpr uint64_t kQuarter = 960 * kBlicksPerTick;

// The object is taken by value, so the caller's JSON stays as it was and one valid note can serve
// as the base for many broken ones.
Json With(Json object, const char* key, const Json& value) {
    object[key] = value;
    return object;
}

Json SvpNoteJson(uint64_t onset, uint64_t duration, int pitch, const std::string& lyric) {
    return Json{{"onset", onset}, {"duration", duration}, {"pitch", pitch}, {"lyrics", lyric}};
}

// A project with 4/4 at measure 0, tempo 120 at the start and the given tracks.
// Lists of JSON values stay arrays even with a single element.
Json Array(const std::vector<Json>& values) {
    Json array = Json::array();
    for (const Json& value : values) array.push_back(value);
    return array;
}

Json Project(const std::vector<Json>& tracks, const std::vector<Json>& extraTempos = {}) {
    // The tempo at position 0 always comes first; extra tempos are appended in the order given.
    Json tempo = Array({{{"position", 0}, {"bpm", 120.0}}});
    for (const Json& t : extraTempos) tempo.push_back(t);
    return Json{
        {"time", {{"meter", Json::array({{{"index", 0}, {"numerator", 4}, {"denominator", 4}}})}, {"tempo", tempo}}},
        {"tracks", tracks}};
}

Json SingingTrack(const std::vector<Json>& notes, const std::string& name = "voice") {
    // An empty mainRef marks a track that sings. The audio tracks further down differ by having an
    // "audio" object inside mainRef.
    return Json{{"name", name}, {"mainRef", Json::object()}, {"mainGroup", {{"notes", Array(notes)}}}};
}

std::vector<std::string> TrackCalls(const std::string& text, size_t track = 0) {
    SvpProject project;
    // A failed parse is reported with the JSON text but doesn't stop the helper. If the track is
    // then missing, the returned list is empty and the caller's comparison fails too.
    EXPECT_EQ(ParseSvpProject(text, project), 0u) << text;
    RecordingScore score;
    if (track < project.tracks.size()) WriteSvpScore(project.marks, project.tracks[track].notes, score);
    return score.calls;
}

// Builds the string RecordingScore is expected to hold for a note. The number is the SVP pitch
// less 12, so 72 becomes 60. Tie is 0 for an untied note, 1 for the first part of a split one and
// 2 for its last part; parts in between carry 0 again.
std::string Note(uint64_t length, const std::string& lyric, int number, int tie) {
    return "note " + std::to_string(length) + " '" + lyric + "' " + std::to_string(number) + " tie " +
           std::to_string(tie) + " slur 0 syl 3 lang 0";
}

}  // namespace

TEST(SvpProject, NotesBecomeTicksWithRestsAndMarksBeforeThem) {
    // In the split case the note covers ticks 960 to 2880 and the tempo sits at 1440, so the parts
    // are 480 and 1440 long and only the first keeps the lyric. In the overlap case "b" should
    // start at 960 while "a" runs to 1920; it keeps its length of 960 and simply follows, which
    // pushes "c" back as well. A rest is written only ahead of something that follows, so the
    // final "cl" leaves no trace.
    const struct {
        const char* what;
        Json project;
        std::vector<std::string> calls;
    } cases[] = {
        {"blicks to ticks",
         Project({SingingTrack({SvpNoteJson(kQuarter, 2 * kQuarter, 72, "la")})}),
         {"beat 4/4", "tempo 120", "rest 960", Note(1920, "la", 60, 0)}},
        {"a tempo change inside a note splits it",
         Project({SingingTrack({SvpNoteJson(kQuarter, 2 * kQuarter, 72, "la")})},
                 {{{"position", 1440 * kBlicksPerTick}, {"bpm", 90}}}),
         {"beat 4/4", "tempo 120", "rest 960", Note(480, "la", 60, 1), "tempo 90", Note(1440, "", 60, 2)}},
        {"a note across two marks has three parts",
         Project({SingingTrack({SvpNoteJson(0, 3 * kQuarter, 60, "a")})},
                 {{{"position", kQuarter}, {"bpm", 90}}, {{"position", 2 * kQuarter}, {"bpm", 100}}}),
         {"beat 4/4", "tempo 120", Note(960, "a", 48, 1), "tempo 90", Note(960, "", 48, 0), "tempo 100",
          Note(960, "", 48, 2)}},
        {"breaths and clicks leave rests, other types are skipped unchecked, floats are truncated",
         Project({SingingTrack({SvpNoteJson(0, kQuarter, 60, "br"),
                                {{"musicalType", "other"}},
                                {{"musicalType", "rap"},
                                 {"onset", kQuarter + 0.9},
                                 {"duration", kQuarter},
                                 {"pitch", 62.7},
                                 {"lyrics", "yo"}},
                                SvpNoteJson(2 * kQuarter, kQuarter, 64, "cl")})}),
         {"beat 4/4", "tempo 120", "rest 960", Note(960, "yo", 50, 0)}},
        {"notes are sorted by onset and an overlapping note follows the one before",
         Project({SingingTrack({SvpNoteJson(2 * kQuarter, kQuarter, 60, "c"), SvpNoteJson(0, 2 * kQuarter, 60, "a"),
                                SvpNoteJson(kQuarter, kQuarter, 60, "b")})}),
         {"beat 4/4", "tempo 120", Note(1920, "a", 48, 0), Note(960, "b", 48, 0), Note(960, "c", 48, 0)}},
        {"marks after the last note are left out",
         Project({SingingTrack({SvpNoteJson(0, kQuarter, 60, "a")})}, {{{"position", 4 * kQuarter}, {"bpm", 60}}}),
         {"beat 4/4", "tempo 120", Note(960, "a", 48, 0)}},
        {"a track without notes has an empty score", Project({SingingTrack({})}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TrackCalls(c.project.dump()), c.calls) << c.what;
}

TEST(SvpProject, TimeSignaturesAreCountedInMeasuresOfTheOneBefore) {
    Json project = Project({SingingTrack({SvpNoteJson(12 * kQuarter, kQuarter, 60, "a")})});
    // The entries are out of order on purpose: index 2 has to be handled before index 3. Two
    // measures of 4/4 take 2 * 3840 = 7680 ticks, and one measure of 3/4 adds 2880, so 6/8 starts
    // at 10560.
    project["time"]["meter"] = Array({{{"index", 0}, {"numerator", 4}, {"denominator", 4}},
                                      {{"index", 3}, {"numerator", 6}, {"denominator", 8}},
                                      {{"index", 2}, {"numerator", 3}, {"denominator", 4}}});
    SvpProject read;
    ASSERT_EQ(ParseSvpProject(project.dump(), read), 0u);
    std::vector<uint64_t> beatTicks;
    for (const SvpMark& mark : read.marks) {
        if (mark.kind == SvpMark::Kind::kBeat) beatTicks.push_back(mark.tick);
    }
    EXPECT_EQ(beatTicks, (std::vector<uint64_t>{0, 7680, 10560}));
    // The note starts at tick 11520, and the silence before it is cut at each time signature: 7680
    // + 2880 + 960.
    EXPECT_EQ(TrackCalls(project.dump()),
              (std::vector<std::string>{"beat 4/4", "tempo 120", "rest 7680", "beat 3/4", "rest 2880", "beat 6/8",
                                        "rest 960", Note(960, "a", 48, 0)}));
}

TEST(SvpProject, LibraryGroupsArePlacedWithTheirOffsetsInsideTheirWindows) {
    // The offset moves the group's notes 960 ticks earlier, and the window keeps ticks 0 to 2880.
    // The second reference matches no library group and is skipped, even though it has no window.
    Json project = Project({{{"name", "v"},
                             {"mainRef", Json::object()},
                             {"groups", Json::array({{{"groupID", "g1"},
                                                      {"blickAbsoluteBegin", 0},
                                                      {"blickAbsoluteEnd", 3 * kQuarter},
                                                      {"blickOffset", -static_cast<int64_t>(kQuarter)}},
                                                     {{"groupID", "unknown"}}})}}});
    // After the shift "gone" lies before tick 0 and "out" starts at 3840, past the window, so both
    // vanish. "b" lands on 0 and "c" on 1920, ending exactly at the window's end, with a rest of
    // 960 between them. When two groups share a uuid, the first one is used.
    project["library"] =
        Json::array({{{"uuid", "g1"},
                      {"notes",
                       {SvpNoteJson(0, kQuarter / 2, 60, "gone"), SvpNoteJson(kQuarter, kQuarter, 62, "b"),
                        SvpNoteJson(3 * kQuarter, kQuarter, 64, "c"), SvpNoteJson(5 * kQuarter, kQuarter, 65, "out")}}},
                     {{"uuid", "g1"}, {"notes", Array({SvpNoteJson(0, kQuarter, 60, "second group")})}},
                     {{"uuid", ""}, {"notes", Json::array()}}});
    EXPECT_EQ(TrackCalls(project.dump()), (std::vector<std::string>{"beat 4/4", "tempo 120", Note(960, "b", 50, 0),
                                                                    "rest 960", Note(960, "c", 52, 0)}));
}

TEST(SvpProject, EachSingingTrackOfTheManagerHoldsItsScore) {
    const std::string text =
        Project({SingingTrack({SvpNoteJson(kQuarter, 2 * kQuarter, 72, "la")}, "first"),
                 SingingTrack({SvpNoteJson(0, kQuarter, 60, "a"), SvpNoteJson(2 * kQuarter, kQuarter, 62, "b")},
                              "second")},
                {{{"position", 1440 * kBlicksPerTick}, {"bpm", 90}}})
            .dump();
    NWSynthesisDataManager manager;
    ASSERT_EQ(manager.LoadJson(text.data(), text.size()), 0u);
    ASSERT_EQ(manager.GetSize(), 2u);
    // In the second track the tempo change at tick 1440 falls into the silence from 960 to 1920,
    // so the rest is split into 480 and 480 around it, just as a note would be, but without ties.
    const std::vector<std::vector<std::string>> expected = {
        {"beat 4/4", "tempo 120", "rest 960", Note(480, "la", 60, 1), "tempo 90", Note(1440, "", 60, 2)},
        {"beat 4/4", "tempo 120", Note(960, "a", 48, 0), "rest 480", "tempo 90", "rest 480", Note(960, "b", 50, 0)},
    };
    for (uint64_t track = 0; track < expected.size(); ++track) {
        NWSingerData data;
        ASSERT_EQ(manager.GetSingerData(track, data), 0u) << track;
        RecordingScore score;
        // CopyTo replays the score held by the singer data into the recorder, so the stored calls
        // can be compared with those of the direct path below.
        ASSERT_EQ(data.GetScore().CopyTo(score), 0) << track;
        EXPECT_EQ(score.calls, expected[track]) << track;
        EXPECT_EQ(score.calls, TrackCalls(text, track)) << track;
    }
}

TEST(SvpProject, AnAudioTrackStartsAtItsBeginInSeconds) {
    // The begin is in blicks on the project's time line, so turning it into seconds has to add up
    // every tempo stretch before it. The first project changes tempo at tick 3840, halfway to the
    // begin at 7680.
    const Json audio = {
        {"name", "backing"},
        {"mainRef", {{"audio", {{"filename", "take 1.wav"}}}, {"blickAbsoluteBegin", 7680 * kBlicksPerTick}}}};
    NWSynthesisDataManager manager;
    const std::string text = Project({audio}, {{{"position", 3840 * kBlicksPerTick}, {"bpm", 60}}}).dump();
    ASSERT_EQ(manager.LoadJson(text.data(), text.size()), 0u);
    ASSERT_EQ(manager.GetSize(), 1u);
    // Type 3 is an audio track; singing tracks report 1.
    EXPECT_EQ(manager.GetType(0), 3u);
    std::vector<NWAudioEvent> events;
    ASSERT_EQ(manager.GetNotes(0, events), 0u);
    ASSERT_EQ(events.size(), 1u);
    // Two seconds at 120, then four at 60.
    EXPECT_DOUBLE_EQ(events[0].startTime, 6.0);
    EXPECT_EQ(events[0].path, "take 1.wav");
    NWTrackInfo info;
    manager.GetTrackInfo(0, info);
    EXPECT_EQ(info.name, "backing");

    // Without the second tempo all eight quarters last half a second each, giving 4 seconds. The
    // same manager and event list are reused, so a second load must replace the old track and
    // GetNotes must overwrite the old event.
    const std::string plain = Project({audio}).dump();
    ASSERT_EQ(manager.LoadJson(plain.data(), plain.size()), 0u);
    manager.GetNotes(0, events);
    EXPECT_DOUBLE_EQ(events[0].startTime, 4.0);
}

TEST(SvpProject, BrokenProjectsAreRefused) {
    const Json good = SingingTrack({SvpNoteJson(0, kQuarter, 60, "a")});
    Json noMeterAtZero = Project({good});
    // Moving the only time signature to measure 1 leaves measure 0 without one, so there is
    // nothing to count measures from.
    noMeterAtZero["time"]["meter"][0]["index"] = 1;
    Json noTracks = Project({good});
    noTracks.erase("tracks");
    Json tempoWithoutPosition = Project({good});
    tempoWithoutPosition["time"]["tempo"][0].erase("position");
    Json audioWithoutTempo = Project({{{"mainRef", {{"audio", {{"filename", "a.wav"}}}, {"blickAbsoluteBegin", 0}}}}});
    // The audio begins at 0, so no time would have to be computed at this tempo, yet the project
    // must still be refused.
    audioWithoutTempo["time"]["tempo"][0]["bpm"] = 0;
    // Several entries sit just past a limit. Pitches 12 to 139 map to 0 to 127, so 11 and 140 are
    // the nearest bad values. 4294967356 is 2^32 + 60 and would pass as 60 if it were cut to 32
    // bits before the range check. 1e30 is beyond any 64-bit integer, so it must be caught before
    // the conversion from floating point.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"time\": "},
        {"a comment", "{/* c */ \"tracks\": []}"},
        {"a trailing comma", Project({good}).dump().insert(1, "\"x\": [1, 2,],")},
        {"no meter", R"({"time": {"tempo": []}, "tracks": []})"},
        {"no tempo", R"({"time": {"meter": []}, "tracks": []})"},
        {"a root that is no object", "[1, 2]"},
        {"no tracks", noTracks.dump()},
        {"a time signature only after measure 0", noMeterAtZero.dump()},
        {"a tempo without a position", tempoWithoutPosition.dump()},
        {"an audio track at tempo 0", audioWithoutTempo.dump()},
        {"a track without mainRef", Project({{{"name", "x"}}}).dump()},
        {"an audio track without its begin", Project({{{"mainRef", {{"audio", {{"filename", "a.wav"}}}}}}}).dump()},
        {"a note without an onset", Project({SingingTrack({{{"duration", kQuarter}}})}).dump()},
        {"a note without a duration", Project({SingingTrack({{{"onset", 0}, {"lyrics", "a"}}})}).dump()},
        {"an onset that is text", Project({SingingTrack({{{"onset", "0"}, {"duration", 1}}})}).dump()},
        {"a negative onset", Project({SingingTrack({With(SvpNoteJson(0, 1, 60, "a"), "onset", -1)})}).dump()},
        {"a huge float duration", Project({SingingTrack({With(SvpNoteJson(0, 1, 60, "a"), "duration", 1e30)})}).dump()},
        {"a pitch below 12", Project({SingingTrack({SvpNoteJson(0, kQuarter, 11, "a")})}).dump()},
        {"a pitch above 139", Project({SingingTrack({SvpNoteJson(0, kQuarter, 140, "a")})}).dump()},
        {"a pitch beyond 32 bits",
         Project({SingingTrack({With(SvpNoteJson(0, 1, 60, "a"), "pitch", 4294967356LL)})}).dump()},
        {"a lyric that is a number", Project({SingingTrack({With(SvpNoteJson(0, 1, 60, "a"), "lyrics", 5)})}).dump()},
        {"notes that are no array", Project({{{"mainRef", Json::object()}, {"mainGroup", {{"notes", 5}}}}}).dump()},
        {"a track that is no object", Project({5}).dump()},
        {"a negative numerator",
         R"({"time": {"meter": [{"numerator": -4, "denominator": 4}], "tempo": []}, "tracks": []})"},
        {"a known group without its window",
         R"({"time": {"meter": [], "tempo": []}, "library": [{"uuid": "g", "notes": []}],
             "tracks": [{"mainRef": {}, "groups": [{"groupID": "g"}]}]})"},
    };
    for (const auto& c : cases) {
        SvpProject project;
        // Every kind of failure gives the same code 5, whether the text isn't JSON or one field
        // has the wrong type.
        EXPECT_EQ(ParseSvpProject(c.text, project), 5u) << c.what;
    }
}

TEST(SvpProject, TracksBeforeAFailingTrackAreKept) {
    // The third track fails because pitch 5 is below 12. Tracks are added in order, so the first
    // two stay and the fourth, which is valid, is never reached.
    const std::string text =
        Project({SingingTrack({SvpNoteJson(0, kQuarter, 60, "a")}, "first"),
                 {{"name", "second"}, {"mainRef", {{"audio", {{"filename", "b.wav"}}}, {"blickAbsoluteBegin", 0}}}},
                 SingingTrack({SvpNoteJson(0, kQuarter, 5, "low")}, "third"),
                 SingingTrack({}, "fourth")})
            .dump();
    NWSynthesisDataManager manager;
    // Code 5 doesn't mean the manager is empty: the two tracks read before the failure can still
    // be used.
    EXPECT_EQ(manager.LoadJson(text.data(), text.size()), 5u);
    ASSERT_EQ(manager.GetSize(), 2u);
    EXPECT_EQ(manager.GetType(0), 1u);
    EXPECT_EQ(manager.GetType(1), 3u);
    NWTrackInfo info;
    manager.GetTrackInfo(0, info);
    EXPECT_EQ(info.name, "first");
    NWSingerData data;
    EXPECT_EQ(manager.GetSingerData(0, data), 0u);

    // Text that can't be parsed at all yields no tracks, and the ones from the earlier load are
    // gone too.
    const std::string broken = "{";
    EXPECT_EQ(manager.LoadJson(broken.data(), broken.size()), 5u);
    EXPECT_EQ(manager.GetSize(), 0u);
    EXPECT_EQ(manager.LoadJson(nullptr, 0), 5u);
}
