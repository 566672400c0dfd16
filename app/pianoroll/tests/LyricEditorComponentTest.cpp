/*
 * Drives the lyric editor as a user would: choose a language and a split mode, type, click Update,
 * then check the lyrics and language handed to onUpdate. EditorFixture holds the window, the
 * editor and a record of the last update, and KanaFolder provides the table for splitting
 * Japanese. The split mode is kept in the Config singleton, which all tests share, so a test that
 * depends on the starting mode sets it before it builds the fixture. Other tests check the
 * language list, the labels and the layout.
 */
#include "app/pianoroll/LyricEditorComponent.h"

#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/lyrics/LyricSplitting.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

constexpr int kPanelWidth = 360;
constexpr int kPanelHeight = 420;

// The call count separates an update that delivered no lyrics from no update at all; both leave
// the array empty.
struct Update {
    juce::StringArray lyrics;
    std::uint64_t language = 0;
    int calls = 0;
};

struct EditorFixture {
    // The 32 and the false reappear in the start text, as "Up to 32 notes" and "the first note".
    // The window is 40 pixels larger than the panel each way, for a margin of 20 around it.
    EditorFixture(std::vector<std::int64_t> codes, bool dark = true, int height = kPanelHeight)
        : window(kPanelWidth + 40, height + 40, dark), editor(32, false, SingerConstants::ja_JP, codes) {
        editor.setBounds(20, 20, kPanelWidth, height);
        window.addAndMakeVisible(editor);
        // The callback captures this, so a fixture has to stay where it was built; copying or
        // moving it would leave the callback writing to the old one.
        editor.onUpdate = [this](const juce::StringArray& lyrics, std::uint64_t language) {
            update.lyrics = lyrics;
            update.language = language;
            ++update.calls;
        };
        TestWindow::Pump();
    }

    // Keys go straight to the field, one per character. A newline is sent as the return key, since
    // that is how a keyboard enters one.
    void Type(const juce::String& text) {
        for (const juce::juce_wchar c : text)
            editor.GetLyricField().keyPressed(c == '\n' ? juce::KeyPress(juce::KeyPress::returnKey)
                                                         : juce::KeyPress(c, juce::ModifierKeys(), c));
    }
    // Item ids are language codes, and the synchronous notification lets the editor react before
    // the next check.
    void ChooseLanguage(int code) { editor.GetLanguageBox().setSelectedId(code, juce::sendNotificationSync); }

    // Declared before the editor so that it is destroyed after it; the editor can then detach
    // itself from a parent that still exists.
    TestWindow window;
    LyricEditorComponent editor;
    Update update;
};

// A language-data folder with a small kana table, for the Japanese split.
struct KanaFolder {
    // The table lists both き and きょ, so splitting きょうか shows that the longer entry wins: きょ, う, か.
    KanaFolder() {
        folder.createDirectory();
        folder.getChildFile(LyricSplitting::kJapaneseTableFileName)
            .replaceWithText(juce::String::fromUTF8("か k a\nき ky i\nきょ ky o\nう u\n"));
    }
    ~KanaFolder() { folder.deleteRecursively(); }
    // Members are initialised before the constructor body runs, so the path is ready for
    // createDirectory even though it is declared last. The name is one not yet in use, so the
    // recursive delete removes only this folder.
    const juce::File folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("cantelo_kana", "");
};

}  // namespace

TEST(LyricEditorComponent, TheSplitModeSurvivesInTheSettings) {
    // Mode 1 is the unit toggle and 0 the space toggle. It is stored before the fixture is built
    // because the editor shows it from the start.
    Config::GetInstance().SetLyricEditSplitMode(1);
    EditorFixture fixture({1, 2});
    EXPECT_TRUE(fixture.editor.GetUnitToggle().getToggleState());
    EXPECT_FALSE(fixture.editor.GetSpaceToggle().getToggleState());
    fixture.window.Click(fixture.editor.GetSpaceToggle());
    fixture.window.Click(fixture.editor.GetUpdateButton());
    EXPECT_EQ(Config::GetInstance().GetLyricEditSplitMode(), 0);
    EXPECT_EQ(fixture.update.calls, 1);
}

TEST(LyricEditorComponent, TheUnitToggleNamesCharactersForJapaneseOnly) {
    EditorFixture fixture({1, 2, 5});
    EXPECT_EQ(fixture.editor.GetLanguageBox().getSelectedId(), 1);
    EXPECT_EQ(fixture.editor.GetUnitToggle().getButtonText(), "One note per character");
    fixture.ChooseLanguage(2);
    EXPECT_EQ(fixture.editor.GetUnitToggle().getButtonText(), "One note with one syllable");
    fixture.ChooseLanguage(5);
    EXPECT_EQ(fixture.editor.GetUnitToggle().getButtonText(), "One note with one syllable");
    fixture.ChooseLanguage(1);
    EXPECT_EQ(fixture.editor.GetUnitToggle().getButtonText(), "One note per character");
}

TEST(LyricEditorComponent, LanguageListKeepsTheVoicesOwnLanguage) {
    // With no codes the list falls back to the voice's own language, Japanese, which is item 1.
    EditorFixture fixture({});
    ASSERT_EQ(fixture.editor.GetLanguageBox().getNumItems(), 1);
    EXPECT_EQ(fixture.editor.GetLanguageBox().getItemId(0), 1);
    // Code 0 is skipped, which leaves only 3. English, the voice's own language, is code 2 and is
    // not added to a list that has entries, so nothing is selected.
    fixture.editor.SetLanguageList(SingerConstants::en_US, {0, 3});
    ASSERT_EQ(fixture.editor.GetLanguageBox().getNumItems(), 1);
    EXPECT_EQ(fixture.editor.GetLanguageBox().getItemId(0), 3);
    EXPECT_EQ(fixture.editor.GetLanguageBox().getSelectedId(), 0) << "the voice's own language is not in the list";
}

TEST(LyricEditorComponent, StartTextNamesWhereTheLyricsBegin) {
    EditorFixture fixture({1});
    EXPECT_EQ(fixture.editor.GetStartTextLabel().getText(), "Set lyrics to start from the first note.\n(Up to 32 notes)");
    fixture.editor.fromSelected = true;
    fixture.editor.maximumCount = 7;
    // Rebuilds the label from the two fields, so it has to be called after they are set.
    fixture.editor.UpdateStartText();
    EXPECT_EQ(fixture.editor.GetStartTextLabel().getText(),
              "Set lyrics to start from the selected note.\n(Up to 7 notes)");
}

TEST(LyricEditorComponent, LayoutWithAndWithoutTitle) {
    {
        EditorFixture fixture({1});
        EXPECT_EQ(fixture.editor.GetStartTextLabel().getY(), 40);
        // The height works out to 255, so the field ends at y 339 and leaves 81 pixels below it
        // for the toggles and the button.
        EXPECT_EQ(fixture.editor.GetLyricField().getBounds(), juce::Rectangle<int>(3, 84, kPanelWidth - 6, 420 - 44 - 84 - 37));
        EXPECT_GE(fixture.editor.GetUpdateButton().getWidth(), 80);
        EXPECT_EQ(fixture.editor.GetUpdateButton().getY(), kPanelHeight - 28);
    }
    {
        // At height 200 the title is dropped and the start text moves from y 40 to 0. The toggles
        // sit side by side: the first starts at 3 and is 178 wide, so the second starts at 181.
        EditorFixture fixture({1}, true, 200);
        EXPECT_EQ(fixture.editor.GetStartTextLabel().getY(), 0);
        EXPECT_EQ(fixture.editor.GetSpaceToggle().getBounds(), juce::Rectangle<int>(3, 200 - 22 - 31, 178, 22));
        EXPECT_EQ(fixture.editor.GetUnitToggle().getX(), 181);
    }
}

TEST(LyricEditorComponent, UpdateSplitsTheTypedTextByTheChosenMode) {
    KanaFolder kana;
    struct Case {
        const char* what;
        const char* text;
        bool atSpaces;
        int language;
        int maximumCount;
        std::vector<const char*> lyrics;
    };
    // The double space and the newline in the first case must not yield empty lyrics, and the
    // second case stops at two of four words. With nothing typed, Update still reports, with an
    // empty list.
    const Case cases[] = {
        {"spaces", "la li  lu\nle", true, 2, 32, {"la", "li", "lu", "le"}},
        {"spaces up to the count", "a b c d", true, 1, 2, {"a", "b"}},
        {"Japanese per character", "きょうか", false, 1, 32, {"きょ", "う", "か"}},
        {"Korean per syllable", "한국어", false, 5, 32, {"한", "국", "어"}},
        {"Mandarin per syllable", "ni3hao3", false, 3, 32, {"ni3", "hao3"}},
        {"nothing typed", "", false, 5, 32, {}},
    };
    for (const bool dark : {true, false}) {
        for (const Case& c : cases) {
            EditorFixture fixture({1, 2, 3, 5}, dark);
            fixture.editor.languageDataFolder = kana.folder;
            fixture.editor.maximumCount = c.maximumCount;
            fixture.ChooseLanguage(c.language);
            // The mode is clicked in every case because the stored one is whatever the previous
            // case left behind.
            fixture.window.Click(c.atSpaces ? fixture.editor.GetSpaceToggle() : fixture.editor.GetUnitToggle());
            EXPECT_TRUE(fixture.editor.GetLyricField().hasKeyboardFocus(false)) << "a toggle gives the focus back";
            fixture.Type(juce::String::fromUTF8(c.text));
            fixture.window.Click(fixture.editor.GetUpdateButton());
            ASSERT_EQ(fixture.update.calls, 1) << c.what;
            EXPECT_EQ(fixture.update.language, static_cast<std::uint64_t>(c.language)) << c.what;
            juce::StringArray expected;
            for (const char* lyric : c.lyrics) expected.add(juce::String::fromUTF8(lyric));
            EXPECT_EQ(fixture.update.lyrics, expected) << c.what;
            if (c.language == 1 && !c.atSpaces) {
                // The kana set in the program's interface font.
                LookAndFeel_NW look(dark);
                // The font shares ownership of the typeface, so it stays valid after the local
                // look is gone. A font made from a typeface starts at JUCE's default height, hence
                // the second 15.
                fixture.editor.GetLyricField().applyFontToAllText(
                    juce::Font(look.getTypefaceForFont(juce::Font(15.0f))).withHeight(15.0f));
                TestWindow::Pump();
                SaveScreenshot(fixture.window.Snapshot(), dark ? "batch_lyrics_dark" : "batch_lyrics_light");
            }
        }
    }
}

TEST(LyricEditorComponent, UpdateWithoutOwnerOnlyStoresTheMode) {
    // Starting from 0 means the 1 read at the end can only come from this test's clicks.
    Config::GetInstance().SetLyricEditSplitMode(0);
    EditorFixture fixture({1});
    // With the callback cleared, Update must still store the mode and must not call the empty
    // function.
    fixture.editor.onUpdate = nullptr;
    fixture.window.Click(fixture.editor.GetUnitToggle());
    fixture.window.Click(fixture.editor.GetUpdateButton());
    EXPECT_EQ(Config::GetInstance().GetLyricEditSplitMode(), 1);
    EXPECT_EQ(fixture.update.calls, 0);
}

}  // namespace cantelo
