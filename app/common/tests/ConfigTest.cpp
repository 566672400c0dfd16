/*
 * Exercises the settings store through its getters and setters and compares the results with the
 * JSON file on disk. Most tests build a Config on the folders of a TemporaryProfile; a get takes
 * up changes made to the file by others, and a set adds its key to what the file holds and
 * replaces the file through a temporary one. The later tests set threads, child processes of this
 * executable and a held ProcessLock against each other, to show that saves at the same time lose
 * nothing. TestConfig opens the raw key access where a test needs keys of its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "app/common/Config.h"
#include "app/common/tests/CommonTestMain.h"
#include "app/common/tests/CommonTestSupport.h"
#include "platform/ProcessLock.h"

namespace cantelo {

namespace {

// The one key of a settings file, or an empty name when it holds another number of keys.
juce::Identifier OnlyKeyOf(const juce::var& settings) {
    // getDynamicObject gives null for anything but a JSON object, so a file that failed to parse
    // or holds an array also ends in the empty name.
    auto* object = settings.getDynamicObject();
    if (object == nullptr || object->getProperties().size() != 1) return {};
    return object->getProperties().getName(0);
}

}  // namespace

TEST(Config, AFreshProfileGivesTheDefaultsAndCreatesOnlyTheFolder) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    struct FlagCase {
        const char* key;
        // A pointer to a member function fits here: std::function calls it on the Config it is
        // given.
        std::function<bool(Config&)> get;
        bool value;
    };
    const FlagCase flags[] = {
        {"need_auto_scroll", &Config::GetNeedAutoScroll, true},
        {"adjust_lyrics", &Config::GetAdjustLyrics, false},
        {"adjust_background", &Config::GetAdjustBackground, true},
        {"send_report", &Config::GetSendReport, true},
        {"input_note_on_click", &Config::GetInputNoteOnClick, true},
        {"play_sound_when_editing_note", &Config::GetPlaySoundWhenEditingNote, true},
        {"generate_log_file", &Config::GetGenerateLogFile, false},
        {"need_to_create_lab_file", &Config::GetNeedToCreateLabFile, false},
        {"line_display_on_adjust_screen", &Config::GetLineDisplayOnAdjustScreen, false},
        {"display_state_line", &Config::GetDisplayStateLine, false},
        {"return_to_start_position", &Config::GetReturnToStartPosition, false},
        {"need_to_quantize", &Config::GetNeedToQuantize, false},
        {"voice_list_sort_ascending", &Config::GetVoiceListSortAscending, true},
    };
    for (const auto& c : flags) EXPECT_EQ(c.get(config), c.value) << c.key;
    struct IntegerCase {
        const char* key;
        std::function<int(Config&)> get;
        int value;
    };
    const IntegerCase integers[] = {
        {"auto_scroll_mode", &Config::GetAutoScrollMode, 0},
        {"horizontal_zoom_center", &Config::GetHorizontalZoomCenter, 0},
        {"piano_key_sound_type", &Config::GetPianoKeySoundType, 2},
        {"adjust_screen_background_type", &Config::GetAdjustScreenBackgroundType, 0},
        {"score_edit_screen_background_type", &Config::GetScoreEditScreenBackgroundType, 0},
        {"diplay_middle_c", &Config::GetDisplayMiddleC, 0},
        {"display_mode_of_numerical_values", &Config::GetDisplayModeOfNumericalValues, 1},
        {"color_mode", &Config::GetColorMode, 0},
        {"vibrato_edit_mode", &Config::GetVibratoEditMode, 0},
        {"voice_list_sort_order", &Config::GetVoiceListSortOrder, 1},
        {"lyric_edit_split_mode", &Config::GetLyricEditSplitMode, 0},
    };
    for (const auto& c : integers) EXPECT_EQ(c.get(config), c.value) << c.key;
    // These getters share one signature, so plain member pointers can go in a list without
    // std::function.
    for (auto get : {&Config::GetContrast, &Config::GetBrightness, &Config::GetSaturation})
        EXPECT_EQ((config.*get)(), 0.0);
    for (auto get : {&Config::GetDefaultSettings, &Config::GetAppVersionIgnoringUpdate, &Config::GetRecentFiles,
                     &Config::GetInitialLyric, &Config::GetWindowState, &Config::GetDisplayLanguageSetting})
        EXPECT_EQ((config.*get)(), juce::String());
    // Starts as true, so the check below fails if the getter leaves its output arguments
    // untouched.
    bool wheel[3] = {true, true, true};
    config.GetMouseWheelDirection(wheel[0], wheel[1], wheel[2]);
    EXPECT_FALSE(wheel[0] || wheel[1] || wheel[2]);
    EXPECT_FALSE(config.GetLastSelectedVoiceInfo().isValid());
    EXPECT_TRUE(config.GetAlreadyReadNewsList().empty());
    // With nothing stored, the file chooser starts in the documents folder and not at an empty
    // path.
    EXPECT_EQ(config.GetDefaultChooserDir(), profile.documents.getFullPathName());

    // Constructing a Config on a fresh profile makes no folder, so this one comes from the reads
    // above. No file may come with it: defaults are not written out.
    EXPECT_TRUE(profile.SettingsFolder().isDirectory());
    EXPECT_FALSE(profile.SettingsFile().exists());
    EXPECT_FALSE(config.Save());  // nothing to write yet
    EXPECT_FALSE(profile.SettingsFile().exists());
}

TEST(Config, OneSetWritesExactlyThatKey) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    config.SetColorMode(1);
    const juce::var stored = profile.ReadSettingsFile();
    EXPECT_EQ(OnlyKeyOf(stored), juce::Identifier("color_mode"));
    // The type is checked apart from the value because the cast below would also turn a stored "1"
    // or true into 1.
    EXPECT_TRUE(stored["color_mode"].isInt());
    EXPECT_EQ(static_cast<int>(stored["color_mode"]), 1);
    EXPECT_EQ(config.GetColorMode(), 1);
    // Nothing but the file is left behind in the folder.
    EXPECT_EQ(profile.SettingsFolder().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST(Config, EverySetterWritesItsKeyWithItsType) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    struct Case {
        const char* key;
        std::function<void(Config&)> set;
        // juce::var converts when it compares, so a 1 stored in place of true would still equal
        // the expected value. The type therefore gets a check of its own.
        std::function<bool(const juce::var&)> hasType;
        juce::var expected;
    };
    const auto isBool = [](const juce::var& v) { return v.isBool(); };
    const auto isInt = [](const juce::var& v) { return v.isInt(); };
    const auto isDouble = [](const juce::var& v) { return v.isDouble(); };
    const auto isString = [](const juce::var& v) { return v.isString(); };
    const Case cases[] = {
        {"default_settings", [](Config& c) { c.SetDefaultSettings("a=1\nb=2"); }, isString, "a=1\nb=2"},
        {"contrast", [](Config& c) { c.SetContrast(0.25); }, isDouble, 0.25},
        {"brightness", [](Config& c) { c.SetBrightness(-0.5); }, isDouble, -0.5},
        {"saturation", [](Config& c) { c.SetSaturation(1.0 / 3.0); }, isDouble, 1.0 / 3.0},
        {"app_version_ignoring_update", [](Config& c) { c.SetAppVersionIgnoringUpdate("1.2.3"); }, isString, "1.2.3"},
        {"need_auto_scroll", [](Config& c) { c.SetNeedAutoScroll(false); }, isBool, false},
        {"auto_scroll_mode", [](Config& c) { c.SetAutoScrollMode(2); }, isInt, 2},
        {"horizontal_zoom_center", [](Config& c) { c.SetHorizontalZoomCenter(1); }, isInt, 1},
        {"recent_files", [](Config& c) { c.SetRecentFiles("/a.nwsln\n/b.nwsln"); }, isString, "/a.nwsln\n/b.nwsln"},
        {"initial_lyric", [](Config& c) { c.SetInitialLyric("la"); }, isString, "la"},
        {"adjust_lyrics", [](Config& c) { c.SetAdjustLyrics(true); }, isBool, true},
        {"adjust_background", [](Config& c) { c.SetAdjustBackground(false); }, isBool, false},
        {"send_report", [](Config& c) { c.SetSendReport(false); }, isBool, false},
        {"input_note_on_click", [](Config& c) { c.SetInputNoteOnClick(false); }, isBool, false},
        {"piano_key_sound_type", [](Config& c) { c.SetPianoKeySoundType(1); }, isInt, 1},
        {"window_state", [](Config& c) { c.SetWindowState("10 20 800 600"); }, isString, "10 20 800 600"},
        {"play_sound_when_editing_note", [](Config& c) { c.SetPlaySoundWhenEditingNote(false); }, isBool, false},
        {"adjust_screen_background_type", [](Config& c) { c.SetAdjustScreenBackgroundType(1); }, isInt, 1},
        {"score_edit_screen_background_type", [](Config& c) { c.SetScoreEditScreenBackgroundType(2); }, isInt, 2},
        {"need_to_create_lab_file", [](Config& c) { c.SetNeedToCreateLabFile(true); }, isBool, true},
        {"line_display_on_adjust_screen", [](Config& c) { c.SetLineDisplayOnAdjustScreen(true); }, isBool, true},
        {"display_state_line", [](Config& c) { c.SetDisplayStateLine(true); }, isBool, true},
        {"return_to_start_position", [](Config& c) { c.SetReturnToStartPosition(true); }, isBool, true},
        {"need_to_quantize", [](Config& c) { c.SetNeedToQuantize(true); }, isBool, true},
        {"diplay_middle_c", [](Config& c) { c.SetDisplayMiddleC(1); }, isInt, 1},
        {"display_mode_of_numerical_values", [](Config& c) { c.SetDisplayModeOfNumericalValues(3); }, isInt, 3},
        {"default_chooser_dir", [](Config& c) { c.SetDefaultChooserDir("/music"); }, isString, "/music"},
        {"color_mode", [](Config& c) { c.SetColorMode(1); }, isInt, 1},
        {"display_language", [](Config& c) { c.SetDisplayLanguage("fr_FR"); }, isString, "fr_FR"},
        {"vibrato_edit_mode", [](Config& c) { c.SetVibratoEditMode(1); }, isInt, 1},
        {"voice_list_sort_ascending", [](Config& c) { c.SetVoiceListSortAscending(false); }, isBool, false},
        {"voice_list_sort_order", [](Config& c) { c.SetVoiceListSortOrder(3); }, isInt, 3},
        {"lyric_edit_split_mode", [](Config& c) { c.SetLyricEditSplitMode(2); }, isInt, 2},
    };
    // All cases write to one file, so a set that dropped earlier keys, or two setters sharing a
    // key, would make the count after the loop too small.
    for (const auto& c : cases) {
        c.set(config);
        const juce::var stored = profile.ReadSettingsFile()[c.key];
        EXPECT_TRUE(c.hasType(stored)) << c.key << ": " << stored.toString();
        EXPECT_EQ(stored, c.expected) << c.key;
    }
    // Every key stays, and the getters read back what was set.
    EXPECT_EQ(profile.ReadSettingsFile().getDynamicObject()->getProperties().size(),
              static_cast<int>(std::size(cases)));
    EXPECT_FALSE(config.GetNeedAutoScroll());
    // Exact comparison is meant: one third has no finite decimal form, so a value rounded to a few
    // digits would differ.
    EXPECT_EQ(config.GetSaturation(), 1.0 / 3.0);
    EXPECT_EQ(config.GetRecentFiles(), "/a.nwsln\n/b.nwsln");
    EXPECT_EQ(config.GetDisplayModeOfNumericalValues(), 3);
    EXPECT_EQ(config.GetDefaultChooserDir(), "/music");
}

TEST(Config, CompositeValuesAreStoredAsArraysAndXml) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    // The directions are told apart by their position in the array, so the middle one differs from
    // its neighbours.
    config.SetMouseWheelDirection(true, false, true);
    EXPECT_EQ(profile.ReadSettingsFile()["mouse_wheel_direction"],
              juce::var(juce::Array<juce::var>{true, false, true}));
    bool wheel[3] = {};
    config.GetMouseWheelDirection(wheel[0], wheel[1], wheel[2]);
    EXPECT_TRUE(wheel[0] && !wheel[1] && wheel[2]);

    // The numbers are out of order on purpose: the list comes back as it was given, not sorted.
    config.SetAlreadyReadNewsList({7, 3, 12});
    EXPECT_EQ(profile.ReadSettingsFile()["already_read_news_list"], juce::var(juce::Array<juce::var>{7, 3, 12}));
    EXPECT_EQ(config.GetAlreadyReadNewsList(), (std::vector<int>{7, 3, 12}));

    juce::ValueTree voice("VoiceInformation");
    voice.setProperty("Name", "Singer A", nullptr);
    // A property and a child together show that the XML text carries both parts of a tree.
    voice.appendChild(juce::ValueTree("SpecialSymbol"), nullptr);
    config.SetLastSelectedVoiceInfo(voice);
    const juce::String text = profile.ReadSettingsFile()["last_selected_voice_info"];
    EXPECT_TRUE(text.startsWith("<?xml")) << text;
    // The line ends of the XML have to survive being escaped in a JSON string and read back.
    EXPECT_TRUE(text.contains("\r\n"));
    EXPECT_TRUE(config.GetLastSelectedVoiceInfo().isEquivalentTo(voice));
    // An invalid tree does not remove the key; it stores an empty string, which reads back as an
    // invalid tree.
    config.SetLastSelectedVoiceInfo({});
    EXPECT_EQ(profile.ReadSettingsFile()["last_selected_voice_info"], juce::var(juce::String()));
    EXPECT_FALSE(config.GetLastSelectedVoiceInfo().isValid());
}

// Getters convert what they can and otherwise give the default. The middle C setting is stored
// under the key diplay_middle_c, in just that spelling; correcting it in the code would make every
// stored value unread.
TEST(Config, StoredValuesOfOtherTypesAreConverted) {
    const struct {
        const char* file;
        std::function<void(Config&)> check;
    } cases[] = {
        {R"({"send_report": 0, "color_mode": "1", "contrast": 2})",
         [](Config& c) {
             EXPECT_FALSE(c.GetSendReport());
             EXPECT_EQ(c.GetColorMode(), 1);
             EXPECT_EQ(c.GetContrast(), 2.0);
         }},
        {R"({"mouse_wheel_direction": [true, true]})",
         [](Config& c) {
             bool wheel[3] = {true, true, true};
             c.GetMouseWheelDirection(wheel[0], wheel[1], wheel[2]);
             // Two entries are too few for three directions, so none is used: even the two stored
             // as true come back as false.
             EXPECT_FALSE(wheel[0] || wheel[1] || wheel[2]);
         }},
        {R"({"mouse_wheel_direction": [1, 0, true, true]})",
         [](Config& c) {
             bool wheel[3] = {};
             c.GetMouseWheelDirection(wheel[0], wheel[1], wheel[2]);
             // The numbers 1 and 0 count as true and false, and the fourth entry is ignored.
             EXPECT_TRUE(wheel[0] && !wheel[1] && wheel[2]);
         }},
        {R"({"already_read_news_list": "1,2"})", [](Config& c) { EXPECT_TRUE(c.GetAlreadyReadNewsList().empty()); }},
        {R"({"already_read_news_list": [1, "2", 3.0]})",
         [](Config& c) {
             // Each entry is converted on its own, so "2" and 3.0 become 2 and 3. A string in
             // place of the array gives an empty list instead.
             EXPECT_EQ(c.GetAlreadyReadNewsList(), (std::vector<int>{1, 2, 3}));
         }},
        {R"({"already_read_news_list": [1e30, -1e30, 2.5], "color_mode": 1e300})",
         [](Config& c) {
             // Numbers beyond the range of int stop at its ends, and 2.5 loses its fraction. The
             // limit has to come before the cast, since C++ leaves converting an out-of-range
             // double to int undefined.
             EXPECT_EQ(c.GetAlreadyReadNewsList(),
                       (std::vector<int>{std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 2}));
             EXPECT_EQ(c.GetColorMode(), std::numeric_limits<int>::max());
         }},
        {R"({"last_selected_voice_info": "<not xml"})",
         [](Config& c) { EXPECT_FALSE(c.GetLastSelectedVoiceInfo().isValid()); }},
        {R"({"display_middle_c": 2})", [](Config& c) { EXPECT_EQ(c.GetDisplayMiddleC(), 0); }},
        {R"({"diplay_middle_c": 2})", [](Config& c) { EXPECT_EQ(c.GetDisplayMiddleC(), 2); }},
        {R"({"color_mode": null})", [](Config& c) { EXPECT_EQ(c.GetColorMode(), 0); }},
        // A stored null is no value: the key's default, not false, 0 or "".
        {R"({"need_auto_scroll": null, "send_report": null, "default_chooser_dir": null})",
         [](Config& c) {
             EXPECT_TRUE(c.GetNeedAutoScroll());
             EXPECT_TRUE(c.GetSendReport());
             EXPECT_FALSE(c.GetDefaultChooserDir().isEmpty());
         }},
    };
    for (const auto& c : cases) {
        const TemporaryProfile profile;
        // The file is in place before the Config is built, as it would be when the program starts.
        profile.WriteSettingsFile(c.file);
        Config config(profile.Folders());
        // The checks sit in lambdas that do not know their case, so the trace adds the file's text
        // to a failure message.
        SCOPED_TRACE(c.file);
        c.check(config);
    }
}

// Each flag takes its own key if that holds a real boolean, then the legacy key under the same
// condition, then its default: true for the background, false for the lyrics. With
// {"adjust_background": 0, "adjust_background_and_lyrics": false} the 0 is passed over and the
// legacy false decides both. This is stricter than send_report, where 0 does count as false.
TEST(Config, KeySignatureFlagsFallBackOnTheLegacyKey) {
    const struct {
        const char* file;
        bool background;
        bool lyrics;
    } cases[] = {
        {"{}", true, false},
        {R"({"adjust_background_and_lyrics": false})", false, false},
        {R"({"adjust_background_and_lyrics": true})", true, true},
        {R"({"adjust_background_and_lyrics": true, "adjust_lyrics": false})", true, false},
        {R"({"adjust_background": 0})", true, false},
        {R"({"adjust_background": 0, "adjust_background_and_lyrics": false})", false, false},
        {R"({"adjust_background": "false", "adjust_lyrics": 1})", true, false},
        {R"({"adjust_background_and_lyrics": 1})", true, false},
    };
    for (const auto& c : cases) {
        const TemporaryProfile profile;
        profile.WriteSettingsFile(c.file);
        Config config(profile.Folders());
        EXPECT_EQ(config.GetAdjustBackground(), c.background) << c.file;
        EXPECT_EQ(config.GetAdjustLyrics(), c.lyrics) << c.file;
    }
    const TemporaryProfile profile;
    profile.WriteSettingsFile(R"({"adjust_background_and_lyrics": true})");
    Config config(profile.Folders());
    // Setting one flag writes its own key alone. The legacy key has to stay, because the
    // background flag still gets its value from there.
    config.SetAdjustLyrics(false);
    EXPECT_TRUE(static_cast<bool>(profile.ReadSettingsFile()["adjust_background_and_lyrics"]));
    EXPECT_FALSE(profile.ReadSettingsFile().hasProperty("adjust_background"));
}

TEST(Config, DisplayLanguageCodesBecomeLocales) {
    // Works out the fallback locale from the system: the user's language or "en", an underscore,
    // then the region or "US". With both unknown that gives en_US.
    const juce::String userLocale =
        (juce::SystemStats::getUserLanguage().isEmpty() ? juce::String("en") : juce::SystemStats::getUserLanguage()) +
        "_" + (juce::SystemStats::getUserRegion().isEmpty() ? juce::String("US") : juce::SystemStats::getUserRegion());
    const struct {
        const char* stored;
        juce::String setting;
        juce::String language;
    } cases[] = {
        {"ja", "ja_JP", "ja_JP"}, {"en", "en_US", "en_US"}, {"zh", "zh_CN", "zh_CN"},    {"ko", "ko_KR", "ko_KR"},
        {"KO", "KO", "KO"},       {"fr", "fr", "fr"},       {"zh_TW", "zh_TW", "zh_TW"}, {"", "", userLocale},
    };
    const TemporaryProfile profile;
    Config config(profile.Folders());
    for (const auto& c : cases) {
        config.SetDisplayLanguage(c.stored);
        // Four short codes gain a region, but only in lower case: "ko" becomes ko_KR while "KO"
        // and "fr" pass through unchanged. An empty setting stays empty here, and
        // GetDisplayLanguage alone puts the user's locale in its place.
        EXPECT_EQ(config.GetDisplayLanguageSetting(), c.setting) << c.stored;
        EXPECT_EQ(config.GetDisplayLanguage(), c.language) << c.stored;
        // The file keeps the code as it was set, so the change to a locale happens on reading.
        EXPECT_EQ(profile.ReadSettingsFile()["display_language"], juce::var(c.stored));
    }
}

TEST(Config, UnknownKeysAndTheirValuesSurviveEverySet) {
    const TemporaryProfile profile;
    // Holds a nested value that no getter knows and two keys that differ in case alone, the kinds
    // of content a careless rewrite would drop or merge.
    profile.WriteSettingsFile(R"({"future_key": {"nested": [1, 2.5, "x"]}, "Color_Mode": 3, "color_mode": 0})");
    const juce::var before = profile.ReadSettingsFile();
    Config config(profile.Folders());
    config.SetColorMode(1);
    config.SetSendReport(false);
    const juce::var after = profile.ReadSettingsFile();
    // Compared as JSON text because juce::var compares objects by identity, and these come from
    // two separate parses.
    EXPECT_EQ(juce::JSON::toString(after["future_key"]), juce::JSON::toString(before["future_key"]));
    EXPECT_EQ(static_cast<int>(after["Color_Mode"]), 3);  // keys are case-sensitive
    EXPECT_EQ(static_cast<int>(after["color_mode"]), 1);
    EXPECT_FALSE(static_cast<bool>(after["send_report"]));
}

TEST(Config, AChangeMadeByAnotherProgramIsReadOnTheNextCall) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    config.SetColorMode(1);
    // Overwrites the file behind the back of the Config, which still has the 1 it wrote in memory.
    profile.WriteSettingsFile(R"({"color_mode": 0, "send_report": false})");
    EXPECT_EQ(config.GetColorMode(), 0);
    // This set has to start from the new file. Had it written back its own older values, the other
    // program's send_report would be gone.
    config.SetAutoScrollMode(2);
    const juce::var stored = profile.ReadSettingsFile();
    EXPECT_FALSE(static_cast<bool>(stored["send_report"]));
    EXPECT_EQ(static_cast<int>(stored["auto_scroll_mode"]), 2);
}

// Valid JSON counts as unreadable too when its top level is no object, as with the array and the
// string; the first text is an object cut off before its closing brace.
TEST(Config, AnUnreadableFileIsKeptAsideBeforeASet) {
    const char* contents[] = {"{\"color_mode\": 1, \"recent_files\": \"/my/song.nwsln\"", "[1, 2, 3]", "\"text\"",
                              "garbage"};
    for (const char* content : contents) {
        const TemporaryProfile profile;
        profile.WriteSettingsFile(content);
        Config config(profile.Folders());
        EXPECT_EQ(config.GetColorMode(), 0) << content;
        // Load reports the failure, although the getter above quietly gave its default.
        EXPECT_FALSE(config.Load());
        EXPECT_EQ(profile.SettingsFile().loadFileAsString(), content);  // reading changes nothing

        const CollectingLogger logger;
        config.SetSendReport(false);
        // Nothing is salvaged from the bad file: the new one starts empty and gets the one key
        // being set.
        EXPECT_EQ(OnlyKeyOf(profile.ReadSettingsFile()), juce::Identifier("send_report")) << content;
        const juce::File backup = profile.SettingsFolder().getChildFile("config.json.bad");
        EXPECT_EQ(backup.loadFileAsString(), content);
        EXPECT_TRUE(logger.messages.contains("Failed to read " + profile.SettingsFile().getFullPathName() +
                                             "; kept it as " + backup.getFullPathName() + "."))
            << logger.messages.joinIntoString("\n");
        // A later bad file does not overwrite the first one kept.
        profile.WriteSettingsFile("again");
        // The file is bad for a second time while config.json.bad is taken, so this copy needs
        // another name. The pattern config.json*.bad below matches both.
        config.SetSendReport(true);
        EXPECT_EQ(backup.loadFileAsString(), content);
        EXPECT_EQ(profile.SettingsFolder().getNumberOfChildFiles(juce::File::findFiles, "config.json*.bad"), 2);
    }
}

TEST(Config, AnEmptyFileIsSimplyReplaced) {
    const TemporaryProfile profile;
    profile.WriteSettingsFile("");
    Config config(profile.Folders());
    config.SetColorMode(1);
    EXPECT_EQ(OnlyKeyOf(profile.ReadSettingsFile()), juce::Identifier("color_mode"));
    EXPECT_EQ(profile.SettingsFolder().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST(Config, WithoutASettingsFolderValuesLiveInMemoryOnly) {
    const TemporaryProfile profile;
    // A file stands where the settings folder should be.
    profile.applicationData.getChildFile("Nadirwave").getChildFile("Cantelo").createDirectory();
    // Makes a plain file at the path of the settings folder, so creating that folder has to fail.
    // The parent folders are made first.
    profile.SettingsFolder().create();
    Config blocked(profile.Folders());
    blocked.SetColorMode(1);
    // A failed save does not undo the set: the value holds for as long as this Config lives.
    EXPECT_EQ(blocked.GetColorMode(), 1);
    EXPECT_FALSE(blocked.Load());
    EXPECT_FALSE(blocked.Save());
    // The file in the way belongs to somebody else and must not be deleted to make room.
    EXPECT_TRUE(profile.SettingsFolder().existsAsFile());

    // Without base folders there is no path at all. The settings file is then an empty juce::File
    // and sets still work in memory.
    Config unknown(DefaultFolders::Build({}, {}, {}));
    unknown.SetSendReport(false);
    EXPECT_FALSE(unknown.GetSendReport());
    EXPECT_EQ(unknown.GetSettingsFile(), juce::File());
    EXPECT_EQ(unknown.GetDefaultChooserDir(), juce::String());
}

// A file that has vanished is not taken as a reset. Here the values in memory count, while a file
// that was changed wins over them.
TEST(Config, AMissingFileKeepsTheValuesInMemoryForTheNextSet) {
    const TemporaryProfile profile;
    Config config(profile.Folders());
    config.SetColorMode(1);
    profile.SettingsFile().deleteFile();
    EXPECT_EQ(config.GetColorMode(), 1);
    // Writes the whole set of values held in memory, which is how color_mode gets back into a file
    // that no longer existed.
    config.SetSendReport(false);
    const juce::var stored = profile.ReadSettingsFile();
    EXPECT_EQ(static_cast<int>(stored["color_mode"]), 1);
    EXPECT_FALSE(static_cast<bool>(stored["send_report"]));
}

TEST(Config, WritingThroughATemporaryFile) {
    const TemporaryProfile profile;
    const juce::File folder = profile.temporary.folder;
    const juce::File target = folder.getChildFile("settings.json");
    target.replaceWithText("old");
    // The reference-counted pointer keeps the object alive through both writes below, which get it
    // as a raw pointer.
    juce::DynamicObject::Ptr object = new juce::DynamicObject();
    object->setProperty("real", 0.1);
    object->setProperty("third", 1.0 / 3.0);
    ASSERT_TRUE(Config::WriteJSONFile(target, object.get()));
    EXPECT_EQ(juce::JSON::parse(target.loadFileAsString())["real"], juce::var(0.1));
    EXPECT_TRUE(target.loadFileAsString().contains("\n"));  // multi-line layout
    // The temporary file has taken the place of the target, so one file remains.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);

    // WriteJSONFile does not make missing folders; that is left to its caller.
    EXPECT_FALSE(Config::WriteJSONFile(folder.getChildFile("missing").getChildFile("settings.json"), object.get()));
    EXPECT_EQ(target.loadFileAsString().contains("real"), true);
}

TEST(Config, SettingsOfAnOlderReleaseMoveOverOnce) {
    const TemporaryProfile profile;
    const juce::File old = profile.Folders().oldSettingsFolder;
    // createDirectory makes the missing parents too, so this one call sets up the old folder and
    // two levels below it.
    old.getChildFile("sub").getChildFile("deeper").createDirectory();
    old.getChildFile("config.json").replaceWithText(R"({"color_mode": 1})");
    // A name with a leading dot is hidden on Linux, and a folder listing that skips hidden files
    // would leave it behind.
    old.getChildFile(".hidden").replaceWithText("h");
    old.getChildFile("sub").getChildFile("keymap.xml").replaceWithText("<keys/>");
    old.getChildFile("sub").getChildFile("deeper").getChildFile("x.txt").replaceWithText("x");

    Config config(profile.Folders());
    const juce::File settings = profile.SettingsFolder();
    // These files are looked for before any getter runs, so the copying is done by the
    // constructor.
    EXPECT_EQ(settings.getChildFile(".hidden").loadFileAsString(), "h");
    EXPECT_EQ(settings.getChildFile("sub").getChildFile("keymap.xml").loadFileAsString(), "<keys/>");
    EXPECT_EQ(settings.getChildFile("sub").getChildFile("deeper").getChildFile("x.txt").loadFileAsString(), "x");
    EXPECT_EQ(config.GetColorMode(), 1);
    EXPECT_TRUE(old.getChildFile("config.json").existsAsFile());  // the old folder stays

    // A settings folder holding a file of its own is in use: nothing is copied over it.
    old.getChildFile("config.json").replaceWithText(R"({"color_mode": 0})");
    old.getChildFile("new.txt").replaceWithText("n");
    Config again(profile.Folders());
    EXPECT_EQ(again.GetColorMode(), 1);
    EXPECT_FALSE(settings.getChildFile("new.txt").exists());
}

TEST(Config, AnEmptyOrFolderOnlySettingsFolderStillTakesTheOldSettings) {
    const TemporaryProfile profile;
    profile.Folders().oldSettingsFolder.createDirectory();
    profile.Folders().oldSettingsFolder.getChildFile("config.json").replaceWithText(R"({"color_mode": 1})");
    // Folders alone do not mark the settings folder as in use; it takes a file to do that, as in
    // the test above.
    profile.SettingsFolder().getChildFile("only-a-folder").createDirectory();
    Config config(profile.Folders());
    EXPECT_EQ(config.GetColorMode(), 1);

    const TemporaryProfile withoutOld;
    Config fresh(withoutOld.Folders());
    EXPECT_FALSE(withoutOld.SettingsFolder().exists());  // the constructor reads and creates nothing
}

// Each process sets 1,000 keys of its own, with values that make every save take a
// while, while the other does the same; a set that wrote back a file read before the
// other's write landed would lose keys, and a set that gave up waiting would fail.
TEST(Config, TwoProcessesSettingTheirOwnKeysBothKeepAllTheirValues) {
    const TemporaryProfile profile;
    constexpr int kSets = 1000;
    const juce::String executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const juce::String folder = profile.applicationData.getFullPathName();
    const juce::File startFile = profile.temporary.folder.getChildFile("start");
    // The order has to match what main reads: mode, application-data folder, prefix, count, start
    // file. With the executable itself that makes the six arguments main asks for.
    const auto arguments = [&](const char* prefix) {
        return juce::StringArray{executable, kSetConfigKeysArgument, folder,
                                 prefix,     juce::String(kSets),    startFile.getFullPathName()};
    };
    juce::ChildProcess first;
    juce::ChildProcess second;
    // The 0 asks for no output pipe, so nobody has to read from the children while they run.
    ASSERT_TRUE(first.start(arguments("first_"), 0));
    ASSERT_TRUE(second.start(arguments("second_"), 0));
    // Created once both children are started. They look for it every millisecond, so their sets
    // begin close together however long each one took to start.
    ASSERT_TRUE(startFile.create());
    constexpr int kGenerousMilliseconds = 600000;
    ASSERT_TRUE(first.waitForProcessToFinish(kGenerousMilliseconds));
    ASSERT_TRUE(second.waitForProcessToFinish(kGenerousMilliseconds));
    // The exit code of a child is its number of failed sets, as returned by SetConfigKeys.
    EXPECT_EQ(first.getExitCode(), 0u) << "sets that failed";
    EXPECT_EQ(second.getExitCode(), 0u) << "sets that failed";

    const juce::var stored = profile.ReadSettingsFile();
    ASSERT_TRUE(stored.isObject());
    int lost = 0;
    for (const char* prefix : {"first_", "second_"}) {
        for (int i = 0; i < kSets; ++i) {
            const juce::String key = juce::String(prefix) + juce::String(i);
            // A missing key reads as empty text and counts as lost. Since the value starts with
            // its number, as in "7:" for key 7, a value that landed under the wrong key counts
            // too.
            if (stored[juce::Identifier(key)].toString() != LargeConfigValue(i)) ++lost;
        }
    }
    EXPECT_EQ(lost, 0);
    // 2 * 1000 keys and no more: neither process may leave stray keys in the file.
    EXPECT_EQ(stored.getDynamicObject()->getProperties().size(), 2 * kSets);
}

// Programs that save for the first time at the same moment all make the settings folder
// at once; the ones that find another's folder already there must still save.
TEST(Config, SettersMakingTheSettingsFolderTogetherAllSucceed) {
    constexpr int kRounds = 100;
    constexpr int kSetters = 4;
    for (int round = 0; round < kRounds; ++round) {
        // A new profile for every round, so that the settings folder is missing each time and the
        // setters meet while making it.
        const TemporaryProfile profile;
        // Holds char and not bool because std::vector<bool> packs its elements into shared bits,
        // and threads writing neighbouring elements would then race.
        std::vector<char> saved(kSetters, 0);
        RunTogether(kSetters, [&](int setter) {
            // Each thread has a Config of its own, as separate programs would, so they meet only
            // at the folder, the file and the lock.
            TestConfig config(profile.Folders());
            saved[setter] = config.SetValue("setter" + juce::String(setter), setter);
        });
        // RunTogether has joined its threads by now, so the results can be read without a lock.
        for (int setter = 0; setter < kSetters; ++setter) EXPECT_TRUE(saved[setter]) << "round " << round;
        const juce::var stored = profile.ReadSettingsFile();
        ASSERT_TRUE(stored.isObject());
        ASSERT_EQ(stored.getDynamicObject()->getProperties().size(), kSetters) << "round " << round;
    }
}

// A program killed at any moment of its saves leaves a config.json that reads as
// settings; the next save removes the temporary files such kills leave behind.
TEST(Config, AProgramKilledWhileSavingLeavesReadableSettings) {
    const TemporaryProfile profile;
    const juce::String executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const juce::StringArray arguments{executable, kSetConfigKeysUntilKilledArgument,
                                      profile.applicationData.getFullPathName()};
    constexpr int kKills = 20;
    constexpr int kMostKillDelayMilliseconds = 40;
    constexpr int kPollMilliseconds = 1;
    constexpr int kMostPolls = 60000;
    // A fixed seed repeats the same delays in every run, though where in a save the kill lands
    // still depends on the machine.
    juce::Random random(4801);
    for (int kill = 0; kill < kKills; ++kill) {
        juce::ChildProcess saver;
        ASSERT_TRUE(saver.start(arguments, 0));
        // Matters in the first round, when no save has finished yet. Later rounds find the file in
        // place and go straight on.
        for (int poll = 0; !profile.SettingsFile().existsAsFile() && poll < kMostPolls; ++poll)
            juce::Thread::sleep(kPollMilliseconds);
        // nextInt(40) gives 0 to 39, so the delay is 1 to 40 ms.
        juce::Thread::sleep(random.nextInt(kMostKillDelayMilliseconds) + 1);
        ASSERT_TRUE(saver.kill());
        // The child has to be gone before the file is read, or it might still be saving.
        ASSERT_TRUE(saver.waitForProcessToFinish(kMostPolls));
        EXPECT_TRUE(profile.ReadSettingsFile().isObject()) << "after kill " << kill;
    }
    // One leftover for certain, whatever the kills above left.
    profile.SettingsFolder().getChildFile("config_temp1234abcd.json").replaceWithText("{\"half");

    TestConfig config(profile.Folders());
    // The set must get through although earlier holders of the lock were killed and could not give
    // it back themselves.
    EXPECT_TRUE(config.SetValue("after_the_kills", 1));
    EXPECT_EQ(profile.SettingsFolder().getNumberOfChildFiles(juce::File::findFiles, "config_temp*"), 0);
    const juce::var stored = profile.ReadSettingsFile();
    EXPECT_EQ(static_cast<int>(stored["after_the_kills"]), 1);
    // The child starts with kept_0, and the first round waits for a finished save, so this key is
    // in the file from then on. Its presence shows that the last set kept the earlier content.
    EXPECT_TRUE(stored.hasProperty("kept_0"));
}

// A holder of the lock that hangs (a thread standing in for another program): after
// the wait the set fails and says so, and the file keeps what it held.
TEST(Config, ASetFailsAfterTheWaitWhenAnotherProgramKeepsTheLock) {
    const TemporaryProfile profile;
    profile.WriteSettingsFile(R"({"color_mode": 1})");
    // Uses the lock name the Config works out for the same settings folder; under another name the
    // two would not get in each other's way.
    cantelo::platform::ProcessLock held(profile.LockName());
    std::promise<void> taken;
    std::promise<void> release;
    // The holder enters and leaves the lock on its own thread. One promise reports that the lock
    // is taken, the other keeps the thread inside until the test has seen its set fail.
    std::thread holder([&] {
        if (held.Enter(std::chrono::seconds(5))) {
            taken.set_value();
            release.get_future().wait();
            held.Exit();
        }
    });
    // The set must not begin before the lock is held, or it could succeed.
    ASSERT_EQ(taken.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    CollectingLogger logger;
    TestConfig config(profile.Folders());
    EXPECT_FALSE(config.SetValue("color_mode", 0));
    release.set_value();
    // After the join the lock has been given up, which the last set of this test relies on.
    holder.join();
    EXPECT_EQ(static_cast<int>(profile.ReadSettingsFile()["color_mode"]), 1);
    // One failed set gives one message, so waiting for the lock must not log on every attempt.
    ASSERT_EQ(logger.messages.size(), 1);
    EXPECT_TRUE(logger.messages[0].startsWith("Failed to save the settings")) << logger.messages[0];
    // The failure leaves no lasting state: the same Config saves again once the lock is free.
    EXPECT_TRUE(config.SetValue("color_mode", 0));
}

}  // namespace cantelo
