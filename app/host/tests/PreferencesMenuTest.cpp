#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/widgets/tests/Screenshots.h"

using namespace HostTesting;

namespace {

// Runs the Edit menu's "Preferences" item (or its translation) as a click on it would.
bool ChoosePreferences(HostWindow& host, const juce::String& itemText) {
    const juce::PopupMenu edit = host.window->getMenuForIndex(1, {});
    for (juce::PopupMenu::MenuItemIterator it(edit); it.next();) {
        if (it.getItem().text == itemText && it.getItem().action) {
            it.getItem().action();
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(PreferencesMenu, OpensTheDialogAndFrenchRelabelsItAndTheMainWindowAtOnce) {
    Config::GetInstance().SetDisplayLanguage("en_US");
    HostWindow host;
    host.window->lookAndFeelChanged();
    ASSERT_TRUE(ChoosePreferences(host, "Preferences"));
    Pump(100);
    juce::DialogWindow* dialog = host.Main().GetMainMenu().GetActiveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Preferences");
    auto* preferences = dynamic_cast<PreferenceComponent*>(dialog->getContentComponent());
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences, host.Main().GetMainMenu().GetPreferences());
    SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f), "host_preferences_english");

    preferences->GetGeneralContent().GetDisplayLanguageBox().setSelectedId(7, juce::sendNotificationSync);
    Pump(100);
    EXPECT_EQ(Config::GetInstance().GetDisplayLanguageSetting(), "fr_FR");
    EXPECT_EQ(dialog->getName(), juce::String::fromUTF8("Préférences"));
    juce::StringArray french;
    for (const char* name : {"Fichier", "\xc3\x89" "dition", "Transport", "Aide"}) french.add(juce::String::fromUTF8(name));
    EXPECT_EQ(host.window->getMenuBarNames(), french);
    EXPECT_TRUE(ChoosePreferences(host, juce::String::fromUTF8("Préférences")));
    Pump(100);
    dialog = host.Main().GetMainMenu().GetActiveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f), "host_preferences_french");
    SaveScreenshot(host.window->createComponentSnapshot(host.window->getLocalBounds(), true, 1.0f),
                   "host_main_window_french");

    preferences = dynamic_cast<PreferenceComponent*>(dialog->getContentComponent());
    ASSERT_NE(preferences, nullptr);
    preferences->GetGeneralContent().GetDisplayLanguageBox().setSelectedId(3, juce::sendNotificationSync);
    Pump(50);
    EXPECT_EQ(host.window->getMenuBarNames()[0], "File");
}

TEST(PreferencesMenu, LightModeAndColourSlidersReachTheMainWindowAtOnce) {
    Config::GetInstance().SetColorMode(0);
    Config::GetInstance().SetBrightness(0.0);
    HostWindow host;
    host.Main().GetMainMenu().ShowPreferences();
    Pump(100);
    PreferenceComponent* preferences = host.Main().GetMainMenu().GetPreferences();
    ASSERT_NE(preferences, nullptr);
    GeneralContent& general = preferences->GetGeneralContent();

    general.GetColorThemeBox().setSelectedId(2, juce::sendNotificationSync);
    Pump(50);
    EXPECT_EQ(Config::GetInstance().GetColorMode(), 1);
    EXPECT_FALSE(host.Main().GetLookAndFeel().IsDarkMode());
    SaveScreenshot(host.window->createComponentSnapshot(host.window->getLocalBounds(), true, 1.0f),
                   "host_main_window_light");

    for (const double value : {10.0, 25.0, 40.0}) {
        general.GetColorSlider(1).setValue(value, juce::sendNotificationSync);
        EXPECT_EQ(Config::GetInstance().GetBrightness(), value);
        EXPECT_NE(host.window->getComponentEffect(), nullptr) << value;
    }
    general.GetColorSlider(1).setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(Config::GetInstance().GetBrightness(), 0.0);
    EXPECT_EQ(host.window->getComponentEffect(), nullptr);

    general.GetColorThemeBox().setSelectedId(1, juce::sendNotificationSync);
    Pump(50);
    EXPECT_TRUE(host.Main().GetLookAndFeel().IsDarkMode());
}
