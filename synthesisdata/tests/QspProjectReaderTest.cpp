/*
 * Checks how project XML is turned into a manager's track entries. Each Group element becomes an
 * entry, in order, with its Category choosing the kind, and the content is taken from the Unit
 * elements whose Group attribute equals the group's Id. Loading returns 0, or 5 on failure, and
 * the tests also check which entries are left afterwards. Most cases build a small document as
 * text and load it as a stream or as bytes; the last helper tests call emotion reading and unit
 * lookup directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/tests/MarkerShorthands.h"
#include "synthesisdata/NWSynthesisDataManager.h"
#include "synthesisdata/NWSynthesisDataManagerImpl.h"
#include "synthesisdata/QspDocument.h"
#include "synthesisdata/QspProjectReader.h"
#include "synthesisdata/TalkMetadata.h"
#include "synthesisdata/tests/QspText.h"
#include "synthesisdata/tests/TalkMetadataFixtures.h"

using namespace nwsynthesisdata;
using nwsynthesisdata::testing::U;

namespace {

// Loads through the stream overload and takes the implementation class, so that tests can look
// into the entries.
uint64_t LoadStream(NWSynthesisDataManagerImpl& manager, const std::string& text) {
    nwsinger2::ConverterFromStringToInputStream stream(text);
    return manager.LoadXml(stream);
}

// Loads through the pointer and size overload of the public manager, where only the result and the
// public getters can be checked.
uint64_t LoadBytes(NWSynthesisDataManager& manager, const std::string& text) {
    return manager.LoadXml(text.data(), text.size());
}

// Wraps the two lists in the nesting of a project file. Tests that put Units or Groups directly
// under Scenario show that the reader doesn't depend on this depth.
std::string Project(const std::string& units, const std::string& groups) {
    return "<?xml version=\"1.0\"?><Scenario><Sequence><Scene><Units>" + units + "</Units><Groups>" + groups +
           "</Groups></Scene></Sequence></Scenario>";
}

// A singer unit for the group with Id "s". Its husky value serves to show that the unit's data
// reached the entry.
const std::string kSingerUnit = "<Unit Group=\"s\"><Song><Tempo/><Beat/><Score Husky=\"0.5\"/></Song></Unit>";

}  // namespace

TEST(QspProjectReader, TheMasterVolumeStaysUntilAFileStatesOne) {
    NWSynthesisDataManagerImpl manager;
    ASSERT_EQ(LoadStream(manager, "<Scenario><SoundSetting MasterVolume=\"0.5\"/></Scenario>"), 0u);
    EXPECT_EQ(manager.entries.size(), 0u);
    EXPECT_EQ(manager.masterVolume, 0.5);
    // This file has no SoundSetting, so the 0.5 from the file before must remain: loading replaces
    // the entries but doesn't reset the volume.
    ASSERT_EQ(LoadStream(manager, Project("", "<Group Id=\"a\" Category=\"OuterAudio\"/>")), 0u);
    EXPECT_EQ(manager.masterVolume, 0.5);
    EXPECT_EQ(manager.entries.size(), 1u);
}

TEST(QspProjectReader, GroupsGiveEntriesWithTheirTrackInformation) {
    NWSynthesisDataManagerImpl manager;
    // Flags ignore case, so "TRUE" is true, but "yes" is not. Category is case-sensitive:
    // "singersong" still gives an entry, though one without a kind or data. The Other element is
    // skipped, which leaves three entries from four elements.
    ASSERT_EQ(LoadStream(manager, Project(kSingerUnit,
                                    "<Group Id=\"s\" Category=\"SingerSong\" Name=\"Lead\" Volume=\"0.25\" Pan=\"-1\""
                                    " IsSolo=\"TRUE\" IsMuted=\"yes\" CastId=\"c1\" Language=\"en\" SnapShot=\"p\"/>"
                                    "<Other/>"
                                    "<Group Id=\"x\" Category=\"singersong\" Name=\"Odd\"/>"
                                    "<Group/>")),
              0u);
    ASSERT_EQ(manager.entries.size(), 3u);
    const NWSynthesisDataEntry& singer = manager.entries[0];
    EXPECT_EQ(singer.kind, kTrackKindSinger);
    EXPECT_EQ(singer.id, "s");
    EXPECT_EQ(singer.trackInfo.name, "Lead");
    EXPECT_EQ(singer.trackInfo.volume, 0.25);
    EXPECT_EQ(singer.trackInfo.pan, -1);
    EXPECT_TRUE(singer.trackInfo.solo);
    EXPECT_FALSE(singer.trackInfo.mute);
    EXPECT_EQ(singer.castId, "c1");
    EXPECT_EQ(singer.language, "en");
    EXPECT_EQ(singer.snapshot, "p");
    ASSERT_NE(singer.singerData, nullptr);
    EXPECT_EQ(singer.singerData->GetHusky(), 0.5);
    EXPECT_EQ(manager.entries[1].kind, kTrackKindNone);
    EXPECT_EQ(manager.entries[1].singerData, nullptr);
    EXPECT_EQ(manager.entries[2].id, "");
    // A missing Language reads as empty and overrides the "Japanese" that a newly created entry
    // starts with.
    EXPECT_EQ(manager.entries[2].language, "");
}

TEST(QspProjectReader, AudioUnitsBecomeEventsOfTheirGroup) {
    NWSynthesisDataManagerImpl manager;
    // Start times are hours, minutes and seconds: "00:01:5.25" gives 60 + 5.25 = 65.25, and a
    // missing one gives 0. The unit without a Group goes to the group without an Id, as both read
    // as empty. Group b has no units and is still a valid audio entry with no events.
    ASSERT_EQ(LoadStream(manager, Project("<Unit Group=\"a\" StartTime=\"00:01:5.25\" FilePath=\"one.wav\"/>"
                                    "<Unit StartTime=\"01:00:00\" FilePath=\"nogroup.wav\"/>"
                                    "<Unit Group=\"a\" FilePath=\"two.wav\"/>",
                                    "<Group Id=\"a\" Category=\"OuterAudio\"/><Group Category=\"OuterAudio\"/>"
                                    "<Group Id=\"b\" Category=\"OuterAudio\"/>")),
              0u);
    ASSERT_EQ(manager.entries.size(), 3u);
    const auto& first = manager.entries[0].audioEvents;
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].startTime, 65.25);
    EXPECT_EQ(first[0].path, "one.wav");
    EXPECT_EQ(first[1].startTime, 0);
    EXPECT_EQ(first[1].path, "two.wav");
    ASSERT_EQ(manager.entries[1].audioEvents.size(), 1u);
    EXPECT_EQ(manager.entries[1].audioEvents[0].startTime, 3600);
    EXPECT_EQ(manager.entries[2].kind, kTrackKindAudio);
    EXPECT_TRUE(manager.entries[2].audioEvents.empty());
}

TEST(QspProjectReader, AFailingGroupStopsTheReadingAndKeepsTheGroupsBefore) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"singer group without a unit",
         Project(kSingerUnit,
                 "<Group Id=\"a\" Category=\"OuterAudio\"/><Group Id=\"t\" Category=\"SingerSong\"/>"
                 "<Group Id=\"b\" Category=\"OuterAudio\"/>")},
        {"singer unit without a tempo",
         Project("<Unit Group=\"t\"><Beat/><Score/></Unit>",
                 "<Group Id=\"a\" Category=\"OuterAudio\"/><Group Id=\"t\" Category=\"SingerSong\"/>")},
        {"talk group in a project without units",
         "<Scenario><Groups><Group Id=\"a\" Category=\"Other\"/><Group Id=\"t\" Category=\"TextVocal\"/></Groups>"
         "</Scenario>"},
    };
    // In each case group a is read and group t fails, so one entry is left: t itself isn't kept,
    // and b after it is never reached. The singer unit in the first case belongs to "s" and can't
    // serve "t".
    for (const auto& c : cases) {
        NWSynthesisDataManagerImpl manager;
        EXPECT_EQ(LoadStream(manager, c.text), 5u) << c.what;
        EXPECT_EQ(manager.entries.size(), 1u) << c.what;
    }
}

TEST(QspProjectReader, ADocumentWithoutGroupsHasNoEntries) {
    NWSynthesisDataManagerImpl manager;
    // This entry must vanish although the file offers nothing to replace it, so the list is
    // emptied even when there are no groups.
    manager.SetNotes(0, {});
    EXPECT_EQ(LoadStream(manager, "<Scenario><Units/></Scenario>"), 0u);
    EXPECT_TRUE(manager.entries.empty());
}

TEST(QspProjectReader, TalkUnitsGiveOnePartEachWithDirectionAndPhonemes) {
    using namespace nwsynthesisdata::testing;
    const std::string metadata = EncodeBase64(Line({"0", "a", "a", "a", "x", "x", "0", "H", "0", "0"}));
    std::string edited;
    std::string base;
    // The expected texts come from the same conversion that the project's metadata goes through.
    // This test therefore checks that the results land in the right fields, not the conversion
    // itself.
    ASSERT_EQ(ConvertTalkMetadata(metadata, edited, base), 0);
    NWSynthesisDataManagerImpl manager;
    ASSERT_EQ(
        LoadStream(manager, Project("<Unit Group=\"t\" StartTime=\"00:00:1.5\" Text=\"hello\">"
                              "<Metadata>" +
                                  metadata +
                                  "</Metadata>"
                                  "<Direction Volume=\"6\" Speed=\"1.25\" Tone=\"12\" Alpha=\"0.6\" LogF0Scale=\"2\">"
                                  "<Component Name=\"c_x\" Value=\"1\"/><Component Name=\"d_y\" Value=\"5\"/>"
                                  "<Component Name=\"c_z\" Value=\"3\"/></Direction>"
                                  "<Phonemes><Phoneme Data=\"a\"/><Phoneme/><Phoneme Data=\"i\" Volume=\"2\""
                                  " Speed=\"3\" Tone=\"4\"/><Other/></Phonemes></Unit>"
                                  "<Unit Group=\"t\" CastId=\"d\" Text=\"second\"><Metadata>!</Metadata>"
                                  "<Direction><Component Name=\"d_y\"/><Component Name=\"d_NORMAL\"/>"
                                  "</Direction></Unit>",
                              "<Group Id=\"t\" Category=\"TextVocal\" CastId=\"c\"/>")),
        0u);
    ASSERT_EQ(manager.entries.size(), 1u);
    const auto& parts = manager.entries[0].talkParts;
    ASSERT_EQ(parts.size(), 2u);
    const NWTalkerData& first = *parts[0].data;
    EXPECT_EQ(parts[0].startTime, 1.5);
    EXPECT_EQ(first.GetText(), "hello");
    EXPECT_EQ(first.GetEditedText(), edited);
    EXPECT_EQ(first.GetBaseText(), base);
    // Volume is given in decibels and stored as the natural logarithm of the gain: 6 * ln(10) / 20
    // = 0.6908. Tone is in semitones and becomes the logarithm of the frequency ratio: 12 * ln(2)
    // / 12 = 0.6931. Speed and LogF0Scale are taken over unchanged.
    EXPECT_NEAR(first.GetVolume(), 0.6908, 1e-4);
    EXPECT_EQ(first.GetSpeed(), 1.25);
    EXPECT_NEAR(first.GetTone(), 0.6931, 1e-4);
    EXPECT_NEAR(first.GetAlpha(), 1.0, 1e-12);
    EXPECT_EQ(first.GetLogF0Scale(), 2);
    // Only components with the prefix of the cast count, here "c_" from the group because the unit
    // names no cast. The prefix is cut off and d_y is ignored. The weights are divided by their
    // sum: 1/4 and 3/4.
    EXPECT_EQ(first.GetEmotionNames(), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(first.GetEmotionWeights(), (std::vector<double>{0.25, 0.75}));
    // A silence is added at both ends, and a phoneme without Data becomes a pause. The value lists
    // get the unset marker at those places, so all of them stay five long and index 3 means "i" in
    // each.
    EXPECT_EQ(first.GetPhonemes(), (std::vector<std::string>{"sil", "a", "pau", "i", "sil"}));
    EXPECT_EQ(first.GetPhonemeValues(NWTalkerData::kPhonemeVolumes), (std::vector<double>{U, U, U, 2, U}));
    EXPECT_EQ(first.GetPhonemeValues(NWTalkerData::kPhonemeSpeeds), (std::vector<double>{U, U, U, 3, U}));
    EXPECT_EQ(first.GetPhonemeValues(NWTalkerData::kPhonemeTones), (std::vector<double>{U, U, U, 4, U}));

    const NWTalkerData& second = *parts[1].data;
    EXPECT_EQ(second.GetText(), "second");
    // "!" isn't a Base64 character, so the metadata yields no text. The part is kept all the same
    // and the load still succeeds.
    EXPECT_EQ(second.GetEditedText(), "");
    EXPECT_EQ(second.GetVolume(), U);
    // This unit names its own cast, d, which takes precedence over the group's. Missing values
    // count as 0, so there is no sum to divide by and NORMAL gets the full weight.
    EXPECT_EQ(second.GetEmotionNames(), (std::vector<std::string>{"y", "NORMAL"}));
    EXPECT_EQ(second.GetEmotionWeights(), (std::vector<double>{0, 1}));
    // Without a Phonemes element the list stays empty, and the silences at the ends are not added
    // either.
    EXPECT_TRUE(second.GetPhonemes().empty());
}

TEST(QspProjectReader, EnglishTalkTextsComeFromTheBaseAndEditedElements) {
    NWSynthesisDataManagerImpl manager;
    ASSERT_EQ(LoadStream(manager, Project("<Unit Group=\"t\"><Metadata_EN/><Texts><Base><w>a</w><w>b</w></Base>"
                                    "<Edited><w>c</w></Edited></Texts></Unit>"
                                    "<Unit Group=\"t\"><Metadata_EN/><Base><w>a</w></Base></Unit>"
                                    "<Unit Group=\"t\"><Base><w>a</w></Base></Unit>",
                                    "<Group Id=\"t\" Category=\"TextVocal\"/>")),
              0u);
    const auto& parts = manager.entries[0].talkParts;
    ASSERT_EQ(parts.size(), 3u);
    // Each child element is written out as XML followed by a line break.
    EXPECT_EQ(parts[0].data->GetBaseText(), "<w>a</w>\n<w>b</w>\n");
    EXPECT_EQ(parts[0].data->GetEditedText(), "<w>c</w>\n");
    // The second unit has no Edited element, so its edited text falls back to the base text. Its
    // Base also stands directly in the unit, without Texts around it.
    EXPECT_EQ(parts[1].data->GetEditedText(), "<w>a</w>\n");
    // Without Metadata_EN the Base element is not used at all.
    EXPECT_EQ(parts[2].data->GetBaseText(), "");
}

TEST(QspProjectReader, EmotionWeightsWithoutASumFavourTheNormalOne) {
    const struct {
        std::string components;
        std::vector<double> weights;
    } cases[] = {
        {"<Component Name=\"c_x\" Value=\"0\"/><Component Name=\"c_NORMAL\" Value=\"0\"/>", {0, 1}},
        {"<Component Name=\"c_x\" Value=\"0\"/><Component Name=\"c_y\" Value=\"0\"/>", {1, 0}},
        {"<Component Name=\"c_x\" Value=\"1\"/><Component Name=\"c_y\" Value=\"3\"/>", {0.25, 0.75}},
        {"<Component Name=\"cx\" Value=\"1\"/><Component Name=\"c\" Value=\"3\"/>", {}},
    };
    // When the weights add up to 0, NORMAL gets 1, or the first component if there is no NORMAL.
    // In the last case neither name starts with "c_", so the lists stay empty, which still counts
    // as success.
    for (const auto& c : cases) {
        const auto direction = ParseXmlText("<Direction>" + c.components + "</Direction>");
        std::vector<double> weights;
        std::vector<std::string> names;
        EXPECT_EQ(ReadTalkEmotions("c", direction.get(), weights, names), 0u);
        EXPECT_EQ(weights, c.weights) << c.components;
    }
    std::vector<double> weights;
    std::vector<std::string> names;
    // A missing Direction element is reported as 5, unlike one that merely has no matching
    // component.
    EXPECT_EQ(ReadTalkEmotions("c", nullptr, weights, names), 5u);
}

TEST(QspProjectReader, FindUnitByGroupLooksOnlyAtTheFirstUnitsElement) {
    const auto root = ParseXmlText(
        "<R><A><Units><X Group=\"g\"/><Unit Group=\"g\" N=\"1\"/><Unit Group=\"g\" N=\"2\"/>"
        "</Units></A><Units><Unit Group=\"h\"/></Units></R>");
    // The X element has the right group but isn't a Unit, and of the two matching units the first
    // wins. The search stops at the first Units element in document order, the one inside A, so
    // "h" in the second is not found. Group names are compared with case.
    const XmlData* unit = FindUnitByGroup(*root, "g");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getAttribute("N"), "1");
    EXPECT_EQ(FindUnitByGroup(*root, "h"), nullptr);
    EXPECT_EQ(FindUnitByGroup(*root, "G"), nullptr);
}

TEST(QspProjectReader, BrokenFilesGiveFiveWithAnEmptyListAndNoException) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"malformed XML", "<Scenario><Groups>"},
        {"not XML at all", "\x01\x02 hello"},
        {"a clock that is no number",
         Project("<Unit Group=\"s\"><Tempo/><Beat/><Score><Note Clock=\"soon\" Duration=\"1\"/></Score></Unit>",
                 "<Group Id=\"a\" Category=\"OuterAudio\"/><Group Id=\"s\" Category=\"SingerSong\"/>")},
        {"a negative duration",
         Project("<Unit Group=\"s\"><Tempo/><Beat/><Score><Note Clock=\"0\" Duration=\"-960\"/></Score></Unit>",
                 "<Group Id=\"s\" Category=\"SingerSong\"/>")},
        {"a volume that is no number", Project("", "<Group Id=\"a\" Volume=\"loud\"/>")},
        {"a start time out of range",
         Project("<Unit Group=\"a\" StartTime=\"99999999999:0:0\"/>", "<Group Id=\"a\" Category=\"OuterAudio\"/>")},
    };
    for (const auto& c : cases) {
        NWSynthesisDataManager manager;
        // A project is loaded first, so the empty list below proves that a broken file also
        // removes the earlier entries, even if its XML can't be parsed.
        ASSERT_EQ(LoadBytes(manager, Project("", "<Group Id=\"old\" Category=\"OuterAudio\"/>")), 0u);
        ASSERT_EQ(manager.GetSize(), 1u);
        EXPECT_EQ(LoadBytes(manager, c.text), 5u) << c.what;
        // In the clock case the audio group before the broken one is gone as well, whereas a group
        // that merely lacks its unit or tempo leaves the earlier ones in place. The result is 5
        // both times, so it doesn't tell a caller whether entries remain.
        EXPECT_EQ(manager.GetSize(), 0u) << c.what;
    }
    NWSynthesisDataManager manager;
    // A null pointer with a non-zero size is answered with 5 and must not be read from.
    EXPECT_EQ(manager.LoadXml(nullptr, 4), 5u);
}
