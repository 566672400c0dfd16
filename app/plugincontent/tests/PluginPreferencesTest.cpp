/*
 * The tests open the preferences inside a plug-in window, work the controls of its pages and
 * compare the result with Config and with the editor around the dialog. Config and the installed
 * translations are shared by the whole process, so a test starts from StorePreferenceDefaults and
 * calls it again at the end. StoredSetting goes below Config's typed setters, to plant values they
 * would not write and to read back exactly what was stored.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/translations/Translations.h"
#include "app/widgets/tests/ComboPopupDriving.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Reaches the store's raw value, to see what a page wrote or left.
struct StoredSetting : Config {
    // Naming the inherited member through the derived struct gets past its protected access, yet
    // the pointer still has Config's type. It can therefore be applied to the singleton, and no
    // StoredSetting object is created.
    static void Store(const char* key, const juce::var& value) {
        (GetInstance().*(&StoredSetting::SetValue))(key, value);
    }
    static juce::var Read(const char* key) { return (GetInstance().*(&StoredSetting::GetValue))(key); }
};

// The translations are installed separately, since setting the language in Config does not by
// itself give a test the English texts that it compares.
void StorePreferenceDefaults() {
    Config& config = Config::GetInstance();
    config.SetDisplayLanguage("en_US");
    config.SetColorMode(0);
    config.SetNeedAutoScroll(true);
    config.SetAutoScrollMode(0);
    config.SetHorizontalZoomCenter(0);
    config.SetMouseWheelDirection(false, false, false);
    Translations::InstallTranslations("en_US");
}

// The content is looked up again at each call, so after reopening, a caller must use the page from
// the newest result and not an earlier reference.
PreferenceComponent& OpenPreferences(PluginContentWindow& window) {
    window.Content().ShowPreferences();
    TestWindow::Pump();
    auto* preferences = dynamic_cast<PreferenceComponent*>(window.Content().GetDialogPanel().GetContent());
    EXPECT_NE(preferences, nullptr);
    return *preferences;
}

}  // namespace

TEST(PluginPreferences, ShowInTheDialogLayerWithoutTheAudioPageInBothColourModes) {
    for (const bool dark : {true, false}) {
        StorePreferenceDefaults();
        // Colour mode 0 goes with the dark window and 1 with the light one; the setting and the
        // window's argument have to agree for the screenshots to be consistent.
        Config::GetInstance().SetColorMode(dark ? 0 : 1);
        PluginContentWindow window(MakeStandInPluginTrack(), 1024, 576, dark);
        PreferenceComponent& preferences = OpenPreferences(window);
        EXPECT_TRUE(window.Content().GetDialogPanel().isVisible());
        EXPECT_EQ(preferences.getTabNames(), juce::StringArray({"General", "Editor", "Shortcuts", "Default"}));
        EXPECT_EQ(preferences.getWidth(), 640);
        EXPECT_EQ(preferences.getHeight(), 430);
        // The Default page has no audio section in a plug-in.
        EXPECT_EQ(preferences.GetDefaultSettingsPanel().FindProperty(4), nullptr);
        // Gives the window time to settle before its picture is taken.
        TestWindow::Pump(50);
        SaveScreenshot(window.Snapshot(), dark ? "plugin_preferences_dark" : "plugin_preferences_light");
        preferences.setCurrentTabIndex(1);
        TestWindow::Pump(50);
        SaveScreenshot(window.Snapshot(), dark ? "plugin_preferences_editor_dark" : "plugin_preferences_editor_light");
    }
    StorePreferenceDefaults();
}

TEST(PluginPreferences, PickingTheSelectedItemWritesNothingAndAStoredJaShowsJapanese) {
    StorePreferenceDefaults();
    // The short code "ja" differs in form from codes such as "en_US", so a page that wrote its own
    // code back would be noticed below.
    StoredSetting::Store("display_language", "ja");
    PluginContentWindow window(MakeStandInPluginTrack());
    GeneralContent& page = OpenPreferences(window).GetGeneralContent();
    EXPECT_EQ(page.GetDisplayLanguageBox().getText(), juce::String::fromUTF8("日本語"));
    // Counted after the page has opened, so that changes caused by opening do not enter the
    // comparison.
    const int before = window.lookAndFeelChanges;
    // Id 2 is the item already shown for "ja", and id 1 in the next two boxes matches the stored
    // 0. Choosing the current item is no change, so neither Config nor the look and feel may be
    // touched.
    page.GetDisplayLanguageBox().setSelectedId(2, juce::sendNotificationSync);
    page.GetColorThemeBox().setSelectedId(1, juce::sendNotificationSync);
    page.GetZoomCenterBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(StoredSetting::Read("display_language").toString(), "ja");
    EXPECT_EQ(window.lookAndFeelChanges, before);

    // A void value stands for a setting that was never stored; the page then falls back to the
    // first language.
    StoredSetting::Store("display_language", juce::var());
    GeneralContent& fresh = OpenPreferences(window).GetGeneralContent();
    EXPECT_EQ(fresh.GetDisplayLanguageBox().getSelectedId(), 1);
    StorePreferenceDefaults();
}

TEST(PluginPreferences, AutoScrollOffDisablesScrollModeAtOnceAndWhenReopened) {
    StorePreferenceDefaults();
    PluginContentWindow window(MakeStandInPluginTrack());
    GeneralContent& page = OpenPreferences(window).GetGeneralContent();
    ASSERT_TRUE(page.GetScrollModeBox().isEnabled());
    const int before = window.lookAndFeelChanges;
    window.Click(page.GetAutoScrollToggle());
    EXPECT_FALSE(Config::GetInstance().GetNeedAutoScroll());
    EXPECT_FALSE(page.GetScrollModeBox().isEnabled());
    // Besides the stored value, the toggle must announce a change to the editor, which the window
    // counts.
    EXPECT_GT(window.lookAndFeelChanges, before);
    // The reopened page has seen no click, so it must take the disabled state from Config.
    EXPECT_FALSE(OpenPreferences(window).GetGeneralContent().GetScrollModeBox().isEnabled());
    StorePreferenceDefaults();
}

TEST(PluginPreferences, EachWheelToggleWritesAllThreeValues) {
    for (int toggle = 0; toggle < 3; ++toggle) {
        SCOPED_TRACE(toggle);
        StorePreferenceDefaults();
        // An array with one element is too short and must count as three switches off. If its true
        // were read as the first switch, clicking toggle 0 would store false there, and clicking
        // toggle 1 would store true, true, false.
        StoredSetting::Store("mouse_wheel_direction", juce::Array<juce::var>{true});
        PluginContentWindow window(MakeStandInPluginTrack());
        GeneralContent& page = OpenPreferences(window).GetGeneralContent();
        // Scrolled to, as a user does for the rows below the page's fold.
        if (auto* view = page.findParentComponentOfClass<juce::Viewport>())
            view->setViewPosition(0, page.GetMouseWheelToggle(toggle).getY() - 30);
        TestWindow::Pump();
        window.Click(page.GetMouseWheelToggle(toggle));
        const juce::var stored = StoredSetting::Read("mouse_wheel_direction");
        ASSERT_TRUE(stored.isArray());
        ASSERT_EQ(stored.size(), 3);
        // Starting from three switches off, one click leaves just the clicked one on: toggle 1
        // gives false, true, false.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<bool>(stored[i]), i == toggle) << i;
    }
    StorePreferenceDefaults();
}

TEST(PluginPreferences, AGeneralPage530PixelsWidePlacesItsControlsFrom212) {
    StorePreferenceDefaults();
    PluginContentWindow window(MakeStandInPluginTrack());
    GeneralContent& page = OpenPreferences(window).GetGeneralContent();
    // The width is set directly, so the expected positions do not depend on the dialog's size. The
    // controls run from 212 to 212 + 292 = 504, which leaves 26 pixels on the right.
    page.setSize(530, page.getHeight());
    for (juce::Component* control : {static_cast<juce::Component*>(&page.GetDisplayLanguageBox()),
                                     static_cast<juce::Component*>(&page.GetColorThemeBox()),
                                     static_cast<juce::Component*>(&page.GetAutoScrollToggle()),
                                     static_cast<juce::Component*>(&page.GetZoomCenterBox())}) {
        EXPECT_EQ(control->getX(), 212);
        EXPECT_EQ(control->getWidth(), 292);
    }
}

TEST(PluginPreferences, ALanguageChangeRelabelsTheOpenEditor) {
    StorePreferenceDefaults();
    PluginContentWindow window(MakeStandInPluginTrack());
    window.followDisplayLanguage = true;
    // Taken before the change, as the check below needs the English text to compare with.
    const juce::String english = window.Content().GetPanelButton(PluginContent::LyricButton).getTooltip();
    GeneralContent& page = OpenPreferences(window).GetGeneralContent();
    // Goes through the popup list, as a user would, instead of setting the id.
    ASSERT_TRUE(
        ComboPopupDriving::ChooseInComboPopup(page.GetDisplayLanguageBox(), juce::String::fromUTF8("Français")));
    TestWindow::Pump();
    EXPECT_EQ(Config::GetInstance().GetDisplayLanguageSetting(), "fr_FR");
    EXPECT_NE(window.Content().GetPanelButton(PluginContent::LyricButton).getTooltip(), english);
    EXPECT_EQ(page.GetPlaybackHeading().getText(), "Lecture");
    SaveScreenshot(window.Snapshot(), "plugin_preferences_french");
    StorePreferenceDefaults();
    // The open editor still shows French after the defaults are back, so it is told to read its
    // texts again.
    window.sendLookAndFeelChange();
}

}  // namespace cantelo
