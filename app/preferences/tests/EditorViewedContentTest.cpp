/*
 * Drives the editor preferences page in a test window and checks that it lays out its controls,
 * stores what the user picks and follows a language change. A test first writes known settings to
 * the Config singleton and then builds the page, so that the page shows those values. Clicks,
 * popup choices and focus moves then run through the window, and the result is read back from
 * Config or from the page. Config and the installed translations outlive a test, so tests begin by
 * resetting them, and some put changed values back at the end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/common/Config.h"
#include "app/preferences/EditorViewedContent.h"
#include "app/translations/Translations.h"
#include "app/widgets/tests/ComboPopupDriving.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Another open window that names middle C as a piano roll does, from the setting
// it re-reads on a look-and-feel change.
struct MiddleCReader : juce::Component {
    // The name falls as the stored offset rises: offset 1 gives 4 - 1, so "C3", and offset -1
    // gives "C5".
    void lookAndFeelChanged() override {
        middleCName = "C" + juce::String(4 - Config::GetInstance().GetDisplayMiddleC());
    }
    // Matches offset 0, which StoreEditorDefaults stores, so the name is right even before a
    // look-and-feel change arrives.
    juce::String middleCName = "C4";
};

// Call this before building an EditorPage. The language is both stored and installed, because the
// setting and the translation table are separate state and the texts come from the table. The
// lyrics and state line toggles are not covered here, so a test that uses them sets them itself.
void StoreEditorDefaults() {
    Config& config = Config::GetInstance();
    config.SetDisplayModeOfNumericalValues(1);
    config.SetDisplayMiddleC(0);
    config.SetPianoKeySoundType(2);
    config.SetInitialLyric({});
    config.SetScoreEditScreenBackgroundType(0);
    config.SetAdjustScreenBackgroundType(0);
    config.SetDisplayLanguage("en_US");
    Translations::InstallTranslations("en_US");
}

// Two windows, so a test can see a change made in the dialog reach a component outside it. The
// components are declared after the windows that show them, so each is destroyed before its parent
// window.
struct EditorPage {
    EditorPage() {
        other.addAndMakeVisible(reader);
        reader.setBounds(other.getLocalBounds());
        // Sits in the 20 pixel strip below the page and accepts keyboard focus, so a test can take
        // the focus away from a control without touching the page.
        dialog.addAndMakeVisible(focusElsewhere);
        focusElsewhere.setBounds(0, EditorViewedContent::kHeight, 100, 20);
        focusElsewhere.setWantsKeyboardFocus(true);
        dialog.addAndMakeVisible(page);
        TestWindow::Pump();
    }
    TestWindow other{200, 100};
    MiddleCReader reader;
    TestWindow dialog{EditorViewedContent::kWidth, EditorViewedContent::kHeight + 20};
    juce::Component focusElsewhere;
    EditorViewedContent page;
};

}  // namespace

// Rows are 22 high and start 30 apart from y 15, so the last of the fourteen stands at 15 + 13 *
// 30 = 405. Headings start at x 20 and run to the right edge, 530 - 20 = 510 wide.
TEST(EditorViewedContent, RowsAndHeadingsStandWhereTheLayoutPutsThem) {
    StoreEditorDefaults();
    EditorPage shown;
    auto& page = shown.page;
    EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 0, 530, 460));
    // The exact width is 291.5, so a layout that truncated instead of rounding would give 291 and
    // fail.
    const int x = 212, w = 292;  // 0.4 and 0.55 of 530, rounded
    const std::pair<juce::Component*, juce::Rectangle<int>> cases[] = {
        {&page.GetNumeralDisplayBox(), {x, 15, w, 22}},   {&page.GetMiddleCBox(), {x, 45, w, 22}},
        {&page.GetKeyToneBox(), {x, 75, w, 22}},          {&page.GetPlaySoundToggle(), {x, 105, w, 22}},
        {&page.GetClickToEnterToggle(), {x, 135, w, 22}}, {&page.GetAdjustBackgroundToggle(), {x, 165, w, 22}},
        {&page.GetAdjustLyricsToggle(), {x, 195, w, 22}}, {&page.GetInitialLyricsEditor(), {x, 225, w, 22}},
        {&page.GetLineViewHeading(), {20, 255, 510, 22}}, {&page.GetLineDisplayToggle(), {x, 285, w, 22}},
        {&page.GetStateLineToggle(), {x, 315, w, 22}},    {&page.GetBackgroundHeading(), {20, 345, 510, 22}},
        {&page.GetScoreBackgroundBox(), {x, 375, w, 22}}, {&page.GetAdjustBackgroundBox(), {x, 405, w, 22}},
    };
    for (const auto& [control, bounds] : cases) EXPECT_EQ(control->getBounds(), bounds) << bounds.getY();
    SaveScreenshot(shown.dialog.Snapshot(), "editor-page");
}

// The page starts on C4, so picking C3, C5 and then C4 makes each choice a real change and leaves
// the default stored. The reader in the other window proves that the new offset was stored before
// the look-and-feel change went out; otherwise it would show the previous name.
TEST(EditorViewedContent, MiddleCChoicesStoreTheirOffsetAndOtherWindowsRenameAtOnce) {
    StoreEditorDefaults();
    EditorPage shown;
    struct Case {
        const char* item;
        int stored;
        const char* shownName;
    };
    const Case cases[] = {{"C3", 1, "C3"}, {"C5", -1, "C5"}, {"C4", 0, "C4"}};
    auto& box = shown.page.GetMiddleCBox();
    for (const auto& c : cases) {
        ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(box, c.item)) << c.item;
        EXPECT_EQ(Config::GetInstance().GetDisplayMiddleC(), c.stored) << c.item;
        EXPECT_EQ(shown.reader.middleCName, c.shownName) << c.item;
    }
}

TEST(EditorViewedContent, StoredKeyToneZeroShowsNoSelectionAndAChoiceStoresIt) {
    StoreEditorDefaults();
    Config::GetInstance().SetPianoKeySoundType(0);
    EditorPage shown;
    // A combo box reports id 0 when nothing is selected, so the stored 0 has no item of its own.
    // The items carry the ids 1 and 2, which are stored unchanged.
    EXPECT_EQ(shown.page.GetKeyToneBox().getSelectedId(), 0);
    auto& box = shown.page.GetKeyToneBox();
    for (const int id : {1, 2}) {
        ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(box, box.getItemText(box.indexOfItemId(id)))) << id;
        EXPECT_EQ(Config::GetInstance().GetPianoKeySoundType(), id);
    }
}

// Typing alone must not store anything; the text is written when the focus leaves the editor.
TEST(EditorViewedContent, InitialLyricsAreStoredWhenTheEditorLosesFocus) {
    StoreEditorDefaults();
    EditorPage shown;
    auto& editor = shown.page.GetInitialLyricsEditor();
    shown.dialog.Click(editor);
    // Waits for the focus to arrive before typing. Passing true also accepts focus held by a child
    // of the editor.
    TestWindow::PumpUntil([&] { return editor.hasKeyboardFocus(true); });
    editor.insertTextAtCaret("la");
    TestWindow::Pump();
    EXPECT_EQ(Config::GetInstance().GetInitialLyric(), "");
    shown.focusElsewhere.grabKeyboardFocus();
    TestWindow::Pump();
    EXPECT_EQ(Config::GetInstance().GetInitialLyric(), "la");

    // The second round checks that clearing the text is stored too, and does not leave "la"
    // behind.
    shown.dialog.Click(editor);
    TestWindow::PumpUntil([&] { return editor.hasKeyboardFocus(true); });
    editor.selectAll();
    // Inserting an empty text over the selection deletes what was selected.
    editor.insertTextAtCaret({});
    shown.focusElsewhere.grabKeyboardFocus();
    TestWindow::Pump();
    EXPECT_EQ(Config::GetInstance().GetInitialLyric(), "");
}

TEST(EditorViewedContent, TogglesStoreTheirSettingAtOnce) {
    StoreEditorDefaults();
    // Both start off, since a click flips the toggle and the test expects to find them on
    // afterwards.
    Config::GetInstance().SetAdjustLyrics(false);
    Config::GetInstance().SetDisplayStateLine(false);
    EditorPage shown;
    shown.dialog.Click(shown.page.GetAdjustLyricsToggle());
    shown.dialog.Click(shown.page.GetStateLineToggle());
    EXPECT_TRUE(Config::GetInstance().GetAdjustLyrics());
    EXPECT_TRUE(Config::GetInstance().GetDisplayStateLine());
    Config::GetInstance().SetAdjustLyrics(false);
    Config::GetInstance().SetDisplayStateLine(false);
}

TEST(EditorViewedContent, ANewLanguageRetranslatesAllButTheMiddleCNames) {
    StoreEditorDefaults();
    EditorPage shown;
    // The table must be in place before the look-and-feel change, because the page fetches its
    // texts again when that change reaches it.
    Translations::InstallTranslations("ja_JP");
    shown.dialog.sendLookAndFeelChange();
    EXPECT_EQ(shown.page.GetLineViewHeading().getText(), juce::String::fromUTF8("ライン表示"));
    EXPECT_EQ(shown.page.GetNumeralDisplayBox().getText(), juce::String::fromUTF8("現在値のみ"));
    EXPECT_EQ(shown.page.GetMiddleCBox().getText(), "C4");
    SaveScreenshot(shown.dialog.Snapshot(), "editor-page-japanese");
    // The table is shared by the whole process, so a later test would otherwise see Japanese
    // texts.
    Translations::InstallTranslations("en_US");
}

TEST(EditorViewedContent, EveryItemOfTheIndexedChoicesStoresItsIndex) {
    StoreEditorDefaults();
    EditorPage shown;
    Config& config = Config::GetInstance();
    const struct {
        const char* what;
        juce::ComboBox& box;
        // Reads the setting afresh at each call, so one loop can check three different getters
        // after every choice.
        std::function<int()> stored;
    } cases[] = {
        {"numeral display", shown.page.GetNumeralDisplayBox(),
         [&] { return config.GetDisplayModeOfNumericalValues(); }},
        {"piano roll background", shown.page.GetScoreBackgroundBox(),
         [&] { return config.GetScoreEditScreenBackgroundType(); }},
        {"adjust screen background", shown.page.GetAdjustBackgroundBox(),
         [&] { return config.GetAdjustScreenBackgroundType(); }},
    };
    for (const auto& c : cases) {
        // From the last item to the first, so that each choice is a change.
        for (int index = c.box.getNumItems() - 1; index >= 0; --index) {
            ASSERT_TRUE(ComboPopupDriving::ClickRowInComboPopup(c.box, c.box.getItemText(index))) << c.what;
            TestWindow::Pump();
            EXPECT_EQ(c.stored(), index) << c.what << " item " << index;
        }
    }
    // The loop leaves all three settings at 0, whereas the default for the numeral display is 1.
    StoreEditorDefaults();
}

}  // namespace cantelo
