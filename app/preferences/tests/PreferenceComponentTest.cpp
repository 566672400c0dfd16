/*
 * Drives the whole preferences component: its tabs, the page of defaults, the hover colours and
 * the change to another display language. PreferencesShown places the component in a test window,
 * where it can be clicked and drawn, and keeps an unshown dialog beside it for the test that
 * follows the dialog's title. Config, DefaultSettings and the translations are shared by the
 * process, so the tests set the values they rely on and put them back at the end. A click on a
 * default travels by message to the stored text in Config, which is what the tests compare.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/preferences/PreferenceTabButton.h"
#include "app/translations/Translations.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

struct MainWindowStandIn : juce::Component {
    // Plays the main window's part in a language change: when the look and feel changes, it loads
    // the texts of the language Config holds at that moment. The language has to be stored before
    // the change is sent, or the old texts are loaded again.
    void lookAndFeelChanged() override {
        Translations::InstallTranslations(Config::GetInstance().GetDisplayLanguage());
    }
};

// The preferences in an unshown dialog window (for its title) whose content stands
// in a test window of the dialog's size.
struct PreferencesShown {
    explicit PreferencesShown(bool dark = true)
        : window(PreferenceComponent::kWidth, PreferenceComponent::kHeight, dark) {
        Config::GetInstance().SetDisplayLanguage("en_US");
        Translations::InstallTranslations("en_US");
        mainWindow.addAndMakeVisible(mainContent);
        // The dialog gets an empty component as its content, because the preferences themselves
        // must sit in the test window to be clicked and drawn, and a component has only one parent
        // at a time.
        titleHolder.setContentNonOwned(&holder, false);
        holder.setSize(PreferenceComponent::kWidth, PreferenceComponent::kHeight);
        window.addAndMakeVisible(preferences);
        preferences.setTopLeftPosition(0, 0);
        TestWindow::Pump();
    }
    // Both settings outlive this object. The next PreferencesShown builds its pages as members,
    // before its constructor body runs, so those pages start with whatever language is left here.
    ~PreferencesShown() {
        Config::GetInstance().SetDisplayLanguage("en_US");
        Translations::InstallTranslations("en_US");
    }
    TestWindow mainWindow{200, 100};
    MainWindowStandIn mainContent;
    juce::AudioDeviceManager devices;
    juce::ApplicationCommandManager commands;
    TestWindow window;
    // Refers to the main content, the device manager and the key mappings, so all three are
    // declared above it and are destroyed after it.
    PreferenceComponent preferences{mainContent, devices, *commands.getKeyMappings()};
    // The last argument keeps the dialog off the desktop, so no native window is opened for it.
    juce::DialogWindow titleHolder{"Preferences", juce::Colours::black, true, false};
    juce::Component holder;
};

juce::Button& SwitchOfProperty(juce::BooleanPropertyComponent& property) {
    // The property component gives no access to its toggle, so it is found as the first child that
    // is a button. The result is a reference and cannot say "none", hence the exception, which
    // gtest reports as a failure of the test.
    for (auto* child : property.getChildren())
        if (auto* toggle = dynamic_cast<juce::Button*>(child)) return *toggle;
    throw std::runtime_error("a boolean property without its toggle");
}

// Clicks a default's switch; the page hears of the change through a posted message.
void ClickDefault(PreferencesShown& shown, int index) {
    // The switch is looked up anew for each click, because a rebuilt page has new property
    // components and a reference kept from before would dangle.
    shown.window.Click(SwitchOfProperty(*shown.preferences.GetDefaultSettingsPanel().FindProperty(index)));
    TestWindow::Pump(60);
}

}  // namespace

TEST(PreferenceComponent, FivePagesInLeftTabsAtTheDialogSize) {
    PreferencesShown shown;
    auto& prefs = shown.preferences;
    EXPECT_EQ(prefs.getTabNames(), juce::StringArray({"General", "Editor", "Audio", "Shortcuts", "Default"}));
    EXPECT_EQ(prefs.getOrientation(), juce::TabbedButtonBar::TabsAtLeft);
    EXPECT_EQ(prefs.getTabBarDepth(), 100);
    EXPECT_EQ(prefs.getBounds().getWidth(), 640);
    EXPECT_EQ(prefs.getBounds().getHeight(), 480);
    EXPECT_NE(dynamic_cast<juce::AudioDeviceSelectorComponent*>(prefs.getTabContentComponent(2)), nullptr);
    EXPECT_NE(dynamic_cast<juce::KeyMappingEditorComponent*>(prefs.getTabContentComponent(3)), nullptr);
    EXPECT_EQ(prefs.getTabContentComponent(4), &prefs.GetDefaultSettingsPanel());
    auto* view = dynamic_cast<juce::Viewport*>(prefs.getTabContentComponent(0));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isHorizontalScrollBarShown());
    // The content is exactly as wide as the space the viewport can show, which is why no
    // horizontal scroll bar is needed. At 487 pixels it is taller than the 480 of the dialog, so
    // the page scrolls vertically.
    EXPECT_EQ(prefs.GetGeneralContent().getWidth(), view->getMaximumVisibleWidth());
    EXPECT_EQ(prefs.GetGeneralContent().getHeight(), 487);
    SaveScreenshot(shown.window.Snapshot(), "preferences-general");
}

TEST(PreferenceComponent, ClicksOnTheDefaultPageStoreTheDefaultsEveryTime) {
    // All seven flags are given fixed values, so the effect of a click can be told exactly:
    // metronome starts at 1 and the first click must store 0, beatPanel starts at 0 and must
    // become 1.
    DefaultSettings::GetInstance().FromString(
        "tempoPanel=1\nbeatPanel=0\nkeyPanel=1\ndynamicsPanel=1\nmetronome=1\nautoSplitEnglishLyrics=1\nuseRomaji=0\n");
    Config::GetInstance().SetDefaultSettings("");
    PreferencesShown shown;
    auto& prefs = shown.preferences;
    shown.window.Click(*prefs.getTabbedButtonBar().getTabButton(PreferenceComponent::Default));
    TestWindow::Pump();
    ASSERT_EQ(prefs.getCurrentTabIndex(), PreferenceComponent::Default);
    DefaultSettingsPanel& page = prefs.GetDefaultSettingsPanel();
    ASSERT_TRUE(page.isShowing());
    SaveScreenshot(shown.window.Snapshot(), "preferences-default");

    ClickDefault(shown, DefaultSettings::Metronome);
    // The whole text is compared here, to show that one click stores all the defaults and alters
    // just its own line.
    EXPECT_EQ(Config::GetInstance().GetDefaultSettings(),
              "tempoPanel=1\nbeatPanel=0\nkeyPanel=1\ndynamicsPanel=1\nmetronome=0\nautoSplitEnglishLyrics=1\nuseRomaji=0\n");
    ClickDefault(shown, DefaultSettings::BeatPanel);
    EXPECT_TRUE(Config::GetInstance().GetDefaultSettings().contains("beatPanel=1\nkeyPanel=1"));
    // The second click must not bring back the metronome's old value: what is stored is the sum of
    // both changes.
    EXPECT_TRUE(Config::GetInstance().GetDefaultSettings().contains("metronome=0\n"));

    // A change of language or colours rebuilds the page from the defaults as they stand.
    prefs.sendLookAndFeelChange();
    TestWindow::Pump();
    EXPECT_TRUE(SwitchOfProperty(*page.FindProperty(DefaultSettings::BeatPanel)).getToggleState());
    EXPECT_FALSE(SwitchOfProperty(*page.FindProperty(DefaultSettings::Metronome)).getToggleState());
    ClickDefault(shown, DefaultSettings::UseRomaji);
    EXPECT_TRUE(Config::GetInstance().GetDefaultSettings().contains("useRomaji=1\n"));
    DefaultSettings::GetInstance().FromString("");
    Config::GetInstance().SetDefaultSettings("");
}

TEST(PreferenceComponent, HoveredTabLightensInDarkModeAndDarkensInLight) {
    for (const bool dark : {true, false}) {
        PreferencesShown shown(dark);
        // Tab 1 is used because tab 0 is the current page, and the current tab is filled with the
        // accent colour instead of the background.
        auto* tab = dynamic_cast<PreferenceTabButton*>(shown.preferences.getTabbedButtonBar().getTabButton(1));
        ASSERT_NE(tab, nullptr);
        const juce::Colour plain = tab->GetFillColour();
        EXPECT_EQ(plain, tab->findColour(LookAndFeel_NW::Background));
        shown.window.MouseMove(*tab);
        TestWindow::Pump();
        const juce::Colour hovered = tab->GetFillColour();
        // The hovered tab must stand out from the background, so the expected direction turns
        // round with the scheme: brighter on dark, darker on light.
        if (dark)
            EXPECT_GT(hovered.getBrightness(), plain.getBrightness());
        else
            EXPECT_LT(hovered.getBrightness(), plain.getBrightness());
        shown.window.MouseAway();
        auto* current = shown.preferences.getTabbedButtonBar().getTabButton(0);
        EXPECT_EQ(dynamic_cast<PreferenceTabButton*>(current)->GetFillColour(),
                  current->findColour(LookAndFeel_NW::Accent));
    }
}

TEST(PreferenceComponent, FrenchFromTheGeneralPageRetitlesTabsDialogAndAudioPage) {
    PreferencesShown shown;
    // This test needs the preferences inside the dialog, since it is the dialog's own title that
    // must change. The placeholder content and the test window let go of their parts first, and
    // the dialog then takes the size of its new content.
    shown.titleHolder.setContentNonOwned(nullptr, false);
    shown.window.removeChildComponent(&shown.preferences);
    shown.titleHolder.setContentNonOwned(&shown.preferences, true);
    shown.titleHolder.setVisible(false);
    // A SafePointer turns null when its component is deleted, which is what shows later that the
    // page was made again.
    juce::Component::SafePointer<juce::Component> audioBefore(
        shown.preferences.getTabContentComponent(PreferenceComponent::Audio));
    ASSERT_NE(audioBefore.getComponent(), nullptr);
    // The synchronous notification runs the box's handlers before the call returns, so the new
    // language is chosen by the time the dialog is told of the change.
    shown.preferences.GetGeneralContent().GetDisplayLanguageBox().setSelectedId(7, juce::sendNotificationSync);
    shown.titleHolder.sendLookAndFeelChange();
    EXPECT_EQ(shown.titleHolder.getName(), juce::String::fromUTF8("Préférences"));
    EXPECT_EQ(shown.preferences.getTabbedButtonBar().getTabButton(0)->getTitle(), juce::String::fromUTF8("Général"));
    // The page is made again: the old one is gone (its address may well be reused).
    EXPECT_EQ(audioBefore.getComponent(), nullptr);
    EXPECT_NE(shown.preferences.getTabContentComponent(PreferenceComponent::Audio), nullptr);
    EXPECT_EQ(shown.preferences.getTabNames()[PreferenceComponent::Audio], "Audio");
    // The screenshot is taken from the test window, so the preferences leave the dialog and go
    // back there before it is drawn.
    shown.titleHolder.setContentNonOwned(nullptr, false);
    shown.window.addAndMakeVisible(shown.preferences);
    shown.preferences.setTopLeftPosition(0, 0);
    TestWindow::Pump();
    SaveScreenshot(shown.window.Snapshot(), "preferences-general-french");
}

}  // namespace cantelo
