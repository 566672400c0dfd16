/*
 * Feeds JSON text to the catalogue reader and checks what arrives in the speaker and voice
 * records, above all for members that are absent or of the wrong type. The helpers Speaker and
 * Voice parse a text and read a single entry with the roots from Roots, while the last test passes
 * a whole list through ReadVoiceCatalogue. In most cases a bad member costs just its own value and
 * the rest of the entry is still read; a missing speaker name ends the reading of that entry.
 */
#include <gtest/gtest.h>

#include "app/common/JsonText.h"
#include "app/voicelibrary/VoiceCatalogueReader.h"

namespace cantelo {

namespace {

// The path is only a marker that the tests look for again in the voice and vocoder records.
VoiceFileHashes Roots() {
    VoiceFileHashes roots;
    roots.entries[0] = "/voices";
    return roots;
}

// A mistyped text would parse to a void value and look like an entry with nothing in it, so the
// helper reports that before reading.
SpeakerInformation_V2 Speaker(const char* json) {
    const juce::var entry = ParseJsonText(json);
    EXPECT_FALSE(entry.isVoid()) << json;
    return ReadSpeakerInformation(entry, Roots());
}

VoiceInformation_V2 Voice(const char* json) {
    return ReadVoiceInformation(ParseJsonText(json), Roots());
}

// The brackets make empty strings visible: A, an empty string and B give "[A][][B]", while an
// empty list gives an empty text.
juce::String Joined(const std::vector<juce::String>& texts) {
    juce::StringArray array;
    for (const auto& text : texts) array.add("[" + text + "]");
    return array.joinIntoString("");
}

}  // namespace

// The entry is complete but has misfits planted among its lists: a number among the labels, a
// localized entry without a language name, and sub-languages that are a number or a bare string.
// The checks below show which are dropped and which are converted.
TEST(VoiceCatalogueReader, ReadsAWholeEntry) {
    const SpeakerInformation_V2 speaker = Speaker(R"({"voices": {
        "name": "Library", "image": "https://example.org/aoi.png",
        "type": {"id": 1}, "language": {"name": "ja_JP"},
        "lower_note_number": 48, "upper_note_number": 72, "lower_bpm": 80, "upper_bpm": 160,
        "label": ["new", 3, "free"],
        "speaker": {"name": "Aoi", "name_for_url": "aoi", "released_at": "2024-05-01T10:00:00Z",
                    "speakerinformations": [
                        {"language": {"name": "en_US"}, "name": "Aoi", "description": "A singer"},
                        {"language": {"name": "ja"}, "name": 7, "description": null},
                        {"language": {}, "name": "skipped", "description": ""}]},
        "voicefiles": [{"name": "Aoi.nvv", "version": "1.0.0", "hash": "abc", "sha256": "5e",
                        "emotions": "Normal;Soft", "emotion_colors": "#f00",
                        "active_after_this_version": "1.19",
                        "voicelibraries": {"name": "aoi.so", "version": "2", "hash": "def", "sha256": "d5"},
                        "vocoderfiles": [{"name": "voc.onnx", "version": "1", "hash": "v", "label": "Default",
                                          "vocoderlibraries": [{"name": "v.dll", "version": "3", "hash": "w"}]}],
                        "special_symbols": [{"name": "Breathy", "symbol_group": {"symbols": "h,,hh"},
                                             "special_symbol_information": [
                                                 {"language": {"name": "en"}, "name": "Breathy", "description": "Air"}]}],
                        "sub_languages": [{"name": "en"}, {"name": 3}, "zh"]}]}})");
    EXPECT_EQ(speaker.kind, 1);
    EXPECT_EQ(speaker.speakerName, "Aoi");
    EXPECT_EQ(speaker.nameForUrl, "aoi");
    // The entry carries two names: the one directly under voices becomes the library name, and the
    // one under speaker becomes the speaker name.
    EXPECT_EQ(speaker.voiceLibraryName, "Library");
    EXPECT_EQ(speaker.languageName, "ja_JP");
    EXPECT_EQ(speaker.imageUrl, "https://example.org/aoi.png");
    EXPECT_EQ(speaker.lowerNoteNumber, 48);
    EXPECT_EQ(speaker.upperNoteNumber, 72);
    EXPECT_EQ(speaker.lowerBpm, 80);
    EXPECT_EQ(speaker.upperBpm, 160);
    // The 3 between the two texts is left out, not turned into text.
    EXPECT_EQ(Joined(speaker.labels), "[new][free]");
    EXPECT_EQ(speaker.releasedAt, juce::Time::fromISO8601("2024-05-01T10:00:00Z"));
    // Three were given; the one whose language has no name is dropped.
    ASSERT_EQ(speaker.localizedInfos.size(), 2u);
    // Unlike a label, a localized name given as the number 7 is taken over as text.
    EXPECT_EQ(speaker.localizedInfos[1].localizedName, "7");
    ASSERT_EQ(speaker.voices.size(), 1u);
    const VoiceInformation_V2& voice = speaker.voices[0];
    EXPECT_EQ(voice.voiceFileName, "Aoi.nvv");
    EXPECT_EQ(voice.hash, "abc");
    EXPECT_EQ(voice.sha256, "5e");
    EXPECT_EQ(voice.librarySha256, "d5");
    EXPECT_EQ(voice.activeAfterThisVersion, "1.19");
    EXPECT_EQ(Joined(voice.emotions), "[Normal][Soft]");
    EXPECT_EQ(Joined(voice.emotionColors), "[#f00]");
    // The libraries are given here as a single object rather than a list, and both forms are read.
    EXPECT_EQ(voice.libraryFileName, "aoi.so");
    EXPECT_EQ(voice.libraryHash, "def");
    EXPECT_EQ(voice.installRoots.entries[0], "/voices");
    ASSERT_EQ(voice.vocoders.size(), 1u);
    EXPECT_EQ(voice.vocoders[0].label, "Default");
    EXPECT_EQ(voice.vocoders[0].libraryFileName, "v.dll");
    EXPECT_EQ(voice.vocoders[0].installRoots.entries[0], "/voices");
    ASSERT_EQ(voice.specialSymbols.size(), 1u);
    // "h,,hh" is split at the commas with the empty middle part kept, so later symbols hold their
    // position.
    EXPECT_EQ(voice.specialSymbols[0].symbols, juce::StringArray("h", "", "hh"));
    EXPECT_EQ(voice.specialSymbols[0].localizedInfos.size(), 1u);
    EXPECT_EQ(Joined(voice.subLanguages), "[en]");
}

// The library name is read before the speaker is looked at, so it survives when the speaker name
// is missing; kind and voices come after that point and stay at their defaults. The last case has
// a library name of 5, which is no text and leaves the name empty.
TEST(VoiceCatalogueReader, StopsEarlyWithoutVoicesOrASpeakerName) {
    const struct {
        const char* json;
        const char* libraryName;
    } cases[] = {
        {R"({})", ""},
        {R"({"voices": null})", ""},
        {R"({"voices": {"name": "L", "voicefiles": [{"name": "a.nvv"}]}})", "L"},
        {R"({"voices": {"name": "L", "speaker": {"name_for_url": "x"}, "voicefiles": [{"name": "a.nvv"}]}})", "L"},
        {R"({"voices": {"name": 5, "speaker": null, "type": {"id": 1}}})", ""},
    };
    for (const auto& c : cases) {
        const SpeakerInformation_V2 speaker = Speaker(c.json);
        EXPECT_EQ(speaker.kind, 0) << c.json;
        EXPECT_TRUE(speaker.speakerName.isEmpty()) << c.json;
        EXPECT_TRUE(speaker.voices.empty()) << c.json;
        EXPECT_EQ(speaker.voiceLibraryName, c.libraryName) << c.json;
    }
}

// Both ends must be whole numbers that fit an int, otherwise both stay 0. An upper end below the
// lower is raised to it, so 60 and 48 become 60 and 60. 4294967296 is two to the power of 32 and
// just too large for 32 bits.
TEST(VoiceCatalogueReader, RangesNeedTwoIntegers) {
    const struct {
        const char* members;
        int lower, upper;
    } cases[] = {
        {R"("lower_note_number": 60, "upper_note_number": 48)", 60, 60},
        {R"("lower_bpm": 90)", 0, 0},
        {R"("lower_bpm": 90.5, "upper_bpm": 120)", 0, 0},
        {R"("lower_bpm": 90, "upper_bpm": 4294967296)", 0, 0},
        {R"("lower_bpm": "90", "upper_bpm": 120)", 0, 0},
    };
    for (const auto& c : cases) {
        const juce::String json = juce::String(R"({"voices": {"speaker": {"name": "A"}, )") + c.members + "}}";
        const SpeakerInformation_V2 speaker = Speaker(json.toRawUTF8());
        // A case sets either the note range or the tempo range, and this picks the pair to
        // compare.
        const bool notes = juce::String(c.members).contains("note");
        EXPECT_EQ(notes ? speaker.lowerNoteNumber : speaker.lowerBpm, c.lower) << c.members;
        EXPECT_EQ(notes ? speaker.upperNoteNumber : speaker.upperBpm, c.upper) << c.members;
    }
    // A release date that cannot be read leaves the default time.
    EXPECT_EQ(Speaker(R"({"voices": {"speaker": {"name": "A", "released_at": "soon"}}})").releasedAt, juce::Time());
    // 1.0 parses as a floating-point number, which is not accepted as an id.
    EXPECT_EQ(Speaker(R"({"voices": {"speaker": {"name": "A"}, "type": {"id": 1.0}}})").kind, 0);
}

// An empty text gives no style at all, but once there is text each semicolon separates two
// entries, so "A;" yields A and an empty one. A list in place of the text gives nothing.
TEST(VoiceCatalogueReader, SplitsStylesAndChoosesLibraries) {
    EXPECT_EQ(Joined(Voice(R"({"emotions": ""})").emotions), "");
    EXPECT_EQ(Joined(Voice(R"({"emotions": "A;;B"})").emotions), "[A][][B]");
    EXPECT_EQ(Joined(Voice(R"({"emotions": "A;"})").emotions), "[A][]");
    EXPECT_EQ(Joined(Voice(R"({"emotions": ["A"]})").emotions), "");

    // The first entry with a .dll or .so name and a hash is taken: readme.txt is passed over for
    // its extension and a.dll for its missing hash. The extension is compared with its case, so
    // m.DLL fails. A version that is no text is left empty, yet a name that is no text ends the
    // search, even with a good entry behind it.
    const struct {
        const char* libraries;
        const char* name;
        const char* version;
    } cases[] = {
        {R"([{"name": "readme.txt", "version": "1", "hash": "x"}, {"name": "m.dll", "version": "2", "hash": "y"}])",
         "m.dll", "2"},
        {R"([{"name": "m.DLL", "version": "1", "hash": "x"}])", "", ""},
        {R"({"name": "m.so", "version": "3", "hash": "z"})", "m.so", "3"},
        {R"({"name": "m.so", "version": "3"})", "", ""},
        {R"([{"name": "m.dll", "version": 4, "hash": "x"}])", "m.dll", ""},
        {R"([{"name": 1, "version": "1", "hash": "x"}, {"name": "m.dll", "version": "2", "hash": "y"}])", "", ""},
        {R"([{"name": "a.dll", "version": "1"}, {"name": "b.dll", "version": "2", "hash": "y"}])", "b.dll", "2"},
        {R"("m.dll")", "", ""},
    };
    for (const auto& c : cases) {
        const juce::String json = juce::String(R"({"voicelibraries": )") + c.libraries + "}";
        const VoiceInformation_V2 voice = Voice(json.toRawUTF8());
        EXPECT_EQ(voice.libraryFileName, c.name) << c.libraries;
        EXPECT_EQ(voice.libraryVersion, c.version) << c.libraries;
    }
    // The extension starts at the last dot and includes it; a name without a dot has none, and a
    // name that begins with its only dot is all extension.
    EXPECT_EQ(ExtensionOf("a.b.dll"), ".dll");
    EXPECT_EQ(ExtensionOf("name"), "");
    EXPECT_EQ(ExtensionOf(".dll"), ".dll");
}

// An empty object in the list still becomes a speaker, so B stays at index 2. A text that does not
// parse, or is no list, returns false and leaves the earlier speakers alone, while an empty list
// is a valid answer and clears them.
TEST(VoiceCatalogueReader, ACatalogueTextReplacesTheSpeakersOnlyWhenItIsAList) {
    VoiceCatalogue catalogue;
    catalogue.installRoots = Roots();
    ASSERT_TRUE(ReadVoiceCatalogue(R"([{"voices": {"speaker": {"name": "A"}}}, {}, {"voices": {"speaker": {"name": "B"}}}])",
                                   catalogue));
    ASSERT_EQ(catalogue.speakers.size(), 3u);
    EXPECT_EQ(catalogue.speakers[2].speakerName, "B");
    for (const char* bad : {"", "{", R"({"voices": {}})", "[1, 2"})
        EXPECT_FALSE(ReadVoiceCatalogue(bad, catalogue)) << bad;
    EXPECT_EQ(catalogue.speakers.size(), 3u);
    ASSERT_TRUE(ReadVoiceCatalogue("[]", catalogue));
    EXPECT_TRUE(catalogue.speakers.empty());
}

}  // namespace cantelo
