#include <gtest/gtest.h>

#include <functional>

#include "app/common/Config.h"
#include "app/common/LanguageTables.h"
#include "app/preferences/GeneralContent.h"
#include "app/translations/Translations.h"
#include "app/widgets/tests/ComboPopupDriving.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Stands in for the main component: it reinstalls the translation table of the
// stored display language on every look-and-feel change, as the program's does.
struct MainContentStandIn : juce::Component {
    void lookAndFeelChanged() override {
        Translations::InstallTranslations(Config::GetInstance().GetDisplayLanguage());
        ++refreshes;
    }
    // Set back to 0 at the end of the GeneralPage constructor, so a test counts just the refreshes
    // that its own actions cause.
    int refreshes = 0;
};

// Reaches the store's raw writer, to store what an older or damaged file holds.
struct RawSettings : Config {
    // Naming the member through the derived class lets even a protected one be reached, and the
    // resulting pointer works on the Config singleton, which is not itself a RawSettings. No
    // RawSettings object is ever needed.
    static void Store(const char* key, const juce::var& value) {
        (GetInstance().*(&RawSettings::SetValue))(key, value);
    }
    // Returns the value as it is stored, without going through the public getters, so a test can
    // tell whether the page rewrote it.
    static juce::var Read(const char* key) { return (GetInstance().*(&RawSettings::GetValue))(key); }
};

void StoreGeneralDefaults() {
    Config& config = Config::GetInstance();
    config.SetDisplayLanguage("en_US");
    config.SetColorMode(0);
    config.SetSaturation(0.0);
    config.SetBrightness(0.0);
    config.SetContrast(0.0);
    config.SetNeedAutoScroll(true);
    config.SetAutoScrollMode(0);
    config.SetHorizontalZoomCenter(0);
    config.SetMouseWheelDirection(false, false, false);
    Translations::InstallTranslations("en_US");
}

// The main window and the preferences dialog showing the page in a viewport's
// width, each a window of its own.
struct GeneralPage {
    GeneralPage() {
        mainWindow.addAndMakeVisible(mainContent);
        mainContent.setBounds(mainWindow.getLocalBounds());
        dialog.addAndMakeVisible(page);
        // Just the width matters here. The height of 10 is replaced by the page itself, which ends
        // up 487 high.
        page.setBounds(0, 0, kWidth, 10);
        TestWindow::Pump();
        // Drops whatever refreshes the set-up caused, which the exact counts in the tests would
        // otherwise include.
        mainContent.refreshes = 0;
    }
    static constexpr int kWidth = 540;
    TestWindow mainWindow{400, 200};
    MainContentStandIn mainContent;
    TestWindow dialog{kWidth, 500};
    // Takes a reference to mainContent, so it must be declared after it: members are built in this
    // order and destroyed in reverse.
    GeneralContent page{mainContent};
};

}  // namespace

// Rows are 30 apart except for the reboot note, which follows its toggle directly: 165 + 22 = 187.
// The rows below continue from there, the next one at 187 + 30 = 217.
TEST(GeneralContent, RowsStandWhereTheLayoutPutsThem) {
    StoreGeneralDefaults();
    GeneralPage shown;
    auto& page = shown.page;
    struct Case {
        juce::Component* control;
        int x, y, width;
    };
    // For the width of 540 this gives x = 216 and w = 297.
    const int x = juce::roundToInt(0.4 * GeneralPage::kWidth), w = juce::roundToInt(0.55 * GeneralPage::kWidth);
    const Case cases[] = {
        {&page.GetDisplayLanguageBox(), x, 15, w},   {&page.GetColorThemeBox(), x, 45, w},
        {&page.GetColorSlider(0), x, 75, w},         {&page.GetColorSlider(1), x, 105, w},
        {&page.GetColorSlider(2), x, 135, w},        {&page.GetSendReportToggle(), x, 165, w},
        {&page.GetRebootNote(), x, 187, w},          {&page.GetPlaybackHeading(), 20, 217, GeneralPage::kWidth - 20},
        {&page.GetReturnToStartToggle(), x, 247, w}, {&page.GetAutoScrollToggle(), x, 277, w},
        {&page.GetScrollModeBox(), x, 307, w},       {&page.GetMouseWheelHeading(), 20, 337, GeneralPage::kWidth - 20},
        {&page.GetMouseWheelToggle(0), x, 367, w},   {&page.GetMouseWheelToggle(1), x, 397, w},
        {&page.GetMouseWheelToggle(2), x, 427, w},   {&page.GetZoomCenterBox(), x, 457, w},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->getBounds(), juce::Rectangle<int>(c.x, c.y, c.width, 22)) << c.y;
    }
    // The last row starts at 457, and the page ends a full row step of 30 below that.
    EXPECT_EQ(page.getHeight(), 487);
}

TEST(GeneralContent, AutoScrollOffDisablesScrollModeAndKeepsItsValue) {
    StoreGeneralDefaults();
    Config::GetInstance().SetAutoScrollMode(1);
    GeneralPage shown;
    // Item ids start at 1 while the setting starts at 0, so a stored mode of 1 shows as id 2.
    EXPECT_EQ(shown.page.GetScrollModeBox().getSelectedId(), 2);
    shown.dialog.Click(shown.page.GetAutoScrollToggle());
    TestWindow::Pump();
    EXPECT_FALSE(Config::GetInstance().GetNeedAutoScroll());
    EXPECT_FALSE(shown.page.GetScrollModeBox().isEnabled());
    // Switching auto scroll off greys out the box but must leave its setting alone, so the old
    // mode is back when it is switched on again.
    EXPECT_EQ(Config::GetInstance().GetAutoScrollMode(), 1);
    EXPECT_EQ(shown.mainContent.refreshes, 1);
    shown.dialog.Click(shown.page.GetAutoScrollToggle());
    EXPECT_TRUE(shown.page.GetScrollModeBox().isEnabled());
}

TEST(GeneralContent, ShortMouseWheelSettingShowsTogglesOffAndAClickStoresAllThree) {
    StoreGeneralDefaults();
    // Two values where three are needed. The page takes such a setting as all off, even though
    // both stored values are true.
    RawSettings::Store("mouse_wheel_direction", juce::Array<juce::var>{true, true});
    GeneralPage shown;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown.page.GetMouseWheelToggle(i).getToggleState()) << i;
    shown.dialog.Click(shown.page.GetMouseWheelToggle(1));
    // Each variable starts as the opposite of what is expected, so the checks fail if the getter
    // leaves one of them unwritten.
    bool scroll = true, zoom = false, vertical = true;
    Config::GetInstance().GetMouseWheelDirection(scroll, zoom, vertical);
    EXPECT_FALSE(scroll);
    EXPECT_TRUE(zoom);
    EXPECT_FALSE(vertical);
    EXPECT_EQ(shown.mainContent.refreshes, 1);
}

// Looks at the raw value as well as the selection: showing "English" for the short code must not
// replace the stored "en" by a longer code.
TEST(GeneralContent, StoredTwoLetterEnglishSelectsEnglishWithoutWriting) {
    StoreGeneralDefaults();
    Config::GetInstance().SetDisplayLanguage("en");
    GeneralPage shown;
    EXPECT_EQ(shown.page.GetDisplayLanguageBox().getText(), "English");
    shown.page.GetDisplayLanguageBox().setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(RawSettings::Read("display_language").toString(), "en");
}

// The order behind one choice matters: the language is stored, the main component installs its
// table, and then the page fetches its texts. If the page went first, it would show the old
// language.
TEST(GeneralContent, ChoosingFrenchRelabelsTheMainWindowAndThePageAtOnce) {
    StoreGeneralDefaults();
    GeneralPage shown;
    EXPECT_EQ(shown.page.GetPlaybackHeading().getText(), "Playback");
    SaveScreenshot(shown.dialog.Snapshot(), "general-page-english");
    ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(shown.page.GetDisplayLanguageBox(),
                                                      juce::String::fromUTF8("Français")));
    TestWindow::Pump();
    EXPECT_EQ(Config::GetInstance().GetDisplayLanguageSetting(), "fr_FR");
    // One choice must cause exactly one refresh, not one for the setting and another for the
    // texts.
    EXPECT_EQ(shown.mainContent.refreshes, 1);
    EXPECT_EQ(TRANS("Preferences"), juce::String::fromUTF8("Préférences"));
    EXPECT_EQ(shown.page.GetPlaybackHeading().getText(), "Lecture");
    EXPECT_EQ(shown.page.GetDisplayLanguageBox().getText(), juce::String::fromUTF8("Français"));
    EXPECT_EQ(shown.page.GetColorThemeBox().getText(), "Mode sombre");
    SaveScreenshot(shown.dialog.Snapshot(), "general-page-french");

    // The first item, in French now; once chosen the page speaks the system's language.
    auto& box = shown.page.GetDisplayLanguageBox();
    ASSERT_TRUE(ComboPopupDriving::ClickRowInComboPopup(box, box.getItemText(0)));
    TestWindow::Pump();
    EXPECT_EQ(Config::GetInstance().GetDisplayLanguageSetting(), "");
    StoreGeneralDefaults();
}

// Six drag steps of 10 pixels start from the middle of the slider, and the stored brightness is
// read after each. A slider that stored its value on release alone would count no rises at all.
TEST(GeneralContent, DraggingAColourSliderStoresAndRefreshesContinuouslyAndDoubleClickResets) {
    StoreGeneralDefaults();
    GeneralPage shown;
    auto& slider = shown.page.GetColorSlider(1);
    const int y = slider.getHeight() / 2;
    shown.dialog.MouseDown(slider, {slider.getWidth() / 2, y});
    double last = Config::GetInstance().GetBrightness();
    int moves = 0;
    for (int dx = 10; dx <= 60; dx += 10) {
        shown.dialog.MouseDrag(slider, {slider.getWidth() / 2 + dx, y});
        const double now = Config::GetInstance().GetBrightness();
        if (now > last) ++moves;
        last = now;
    }
    shown.dialog.MouseUp(slider, {slider.getWidth() / 2 + 60, y});
    // Five rises out of six steps are enough, which leaves room for one step that does not change
    // the value.
    EXPECT_GE(moves, 5);
    EXPECT_GT(last, 0.0);
    EXPECT_EQ(last, slider.getValue());
    EXPECT_GE(shown.mainContent.refreshes, 5);

    // Two clicks in a row on the same spot make the double click that sets the slider back.
    shown.dialog.Click(slider, {20, y});
    shown.dialog.Click(slider, {20, y});
    TestWindow::Pump();
    EXPECT_EQ(slider.getValue(), 0.0);
    EXPECT_EQ(Config::GetInstance().GetBrightness(), 0.0);
}

TEST(GeneralContent, EachTwoWayChoiceStoresTheIndexOfTheChosenItem) {
    StoreGeneralDefaults();
    GeneralPage shown;
    Config& config = Config::GetInstance();
    const struct {
        const char* what;
        juce::ComboBox& box;
        std::function<int()> stored;
    } cases[] = {
        {"colour theme", shown.page.GetColorThemeBox(), [&] { return config.GetColorMode(); }},
        {"scroll mode", shown.page.GetScrollModeBox(), [&] { return config.GetAutoScrollMode(); }},
        {"zoom centre", shown.page.GetZoomCenterBox(), [&] { return config.GetHorizontalZoomCenter(); }},
    };
    for (const auto& c : cases) {
        // The defaults store 0, so picking index 1 first makes both picks a change.
        for (const int index : {1, 0}) {
            ASSERT_TRUE(ComboPopupDriving::ClickRowInComboPopup(c.box, c.box.getItemText(index))) << c.what;
            TestWindow::Pump();
            EXPECT_EQ(c.stored(), index) << c.what;
            EXPECT_EQ(c.box.getSelectedItemIndex(), index) << c.what;
        }
    }
    StoreGeneralDefaults();
}

TEST(GeneralContent, EveryListedLanguageIsStoredByItsCodeAndNoIdPastTheList) {
    StoreGeneralDefaults();
    GeneralPage shown;
    juce::ComboBox& box = shown.page.GetDisplayLanguageBox();
    // One item more than there are codes, because the first item stands for the system's language.
    // The code at position i therefore belongs to the item at i + 1, and the loop below relies on
    // that.
    ASSERT_EQ(box.getNumItems(), DisplayLanguageCodes.size() + 1);
    // From the last language to the first, so that each choice is a change.
    for (int i = DisplayLanguageCodes.size() - 1; i >= 0; --i) {
        box.setSelectedItemIndex(i + 1, juce::sendNotificationSync);
        TestWindow::Pump();
        EXPECT_EQ(Config::GetInstance().GetDisplayLanguageSetting(), DisplayLanguageCodes[i]) << i;
    }
    // An item one past the languages (none the page adds) stores nothing.
    Config::GetInstance().SetDisplayLanguage("fr_FR");
    box.addItem("past the list", box.getItemId(box.getNumItems() - 1) + 1);
    // The loop above has already caused refreshes, so the count is compared with this value and
    // not with 0.
    const int refreshes = shown.mainContent.refreshes;
    box.setSelectedItemIndex(box.getNumItems() - 1, juce::sendNotificationSync);
    TestWindow::Pump();
    EXPECT_EQ(Config::GetInstance().GetDisplayLanguageSetting(), "fr_FR");
    EXPECT_EQ(shown.mainContent.refreshes, refreshes);
    StoreGeneralDefaults();
}

}  // namespace cantelo
