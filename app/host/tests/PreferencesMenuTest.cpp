/*
 * Drives the preferences dialog of a real host window and checks that language, colour mode,
 * brightness and key changes reach the main window, the shared Config or the key map file. Input
 * goes through menu item actions, combo popups, tab clicks, slider values and mouse events sent to
 * the window's peer, with Pump running the message loop in between. Config is shared by all the
 * tests here, so they set the values they depend on before building a HostWindow.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/host/HostCommandIDs.h"
#include "app/host/MainWindow.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/host/tests/KeyMappingEditorDriving.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/widgets/tests/ComboPopupDriving.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace HostTesting;

namespace {

// Runs the Edit menu's "Preferences" item (or its translation) as a click on it would.
bool ChoosePreferences(HostWindow& host, const juce::String& itemText) {
    // The menu is taken by its position, second in the bar, which is the same in each language;
    // only the item is matched by its shown text.
    const juce::PopupMenu edit = host.window->getMenuForIndex(1, {});
    for (juce::PopupMenu::MenuItemIterator it(edit); it.next();) {
        // An item with the right text but no action is passed over, so the caller gets false
        // instead of a call through an empty function.
        if (it.getItem().text == itemText && it.getItem().action) {
            it.getItem().action();
            return true;
        }
    }
    return false;
}

// Mouse events handed to a window of the program as the display hands them over.
struct WindowMouse {
    // Keeps a reference, so the window must outlive this object.
    explicit WindowMouse(juce::Component& topLevel) : window(topLevel) {}
    void Down(juce::Component& target, juce::Point<int> at) { Send(target, at, juce::ModifierKeys::leftButtonModifier); }
    // The same event as Down: JUCE takes it as a drag because the button is already held from the
    // event before.
    void Drag(juce::Component& target, juce::Point<int> at) { Send(target, at, juce::ModifierKeys::leftButtonModifier); }
    void Up(juce::Component& target, juce::Point<int> at) { Send(target, at, 0); }
    void Click(juce::Component& target, juce::Point<int> at) {
        // A move without buttons comes first, so that the pointer is over the target before the
        // press.
        Send(target, at, 0);
        Down(target, at);
        Up(target, at);
    }

private:
    void Send(juce::Component& target, juce::Point<int> at, int buttons) {
        const juce::ModifierKeys mods(buttons);
        // Code that asks JUCE for the current modifiers, instead of reading them from the event,
        // must see the same buttons.
        juce::ModifierKeys::currentModifiers = mods;
        // Event times are made up and always rise. A Click sends three events, so the presses of
        // two clicks in a row are 60 ms apart, close enough for a double click however slowly the
        // test runs.
        time += 20;
        // The peer expects positions relative to its own window, so the point is converted from
        // the target's coordinates.
        window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                                           window.getLocalPoint(&target, at).toFloat(), mods,
                                           juce::MouseInputSource::defaultPressure,
                                           juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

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

    ASSERT_TRUE(TakeDisplayFocus(*dialog));
    const auto shootMenuOverDialog = [dialog](juce::Component& menu) {
        juce::Image shot(juce::Image::RGB, dialog->getWidth(), dialog->getHeight(), true);
        juce::Graphics g(shot);
        g.drawImageAt(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f), 0, 0);
        // The menu is a window of its own and is missing from the dialog's snapshot. It is drawn
        // at the difference of the screen positions: a menu at (300, 250) over a dialog at (100,
        // 100) lands at (200, 150).
        const auto at = menu.getScreenPosition() - dialog->getScreenPosition();
        g.drawImageAt(menu.createComponentSnapshot(menu.getLocalBounds(), true, 1.0f), at.x, at.y);
        SaveScreenshot(shot, "host_preferences_language_menu");
    };
    ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(preferences->GetGeneralContent().GetDisplayLanguageBox(),
                                                      juce::String::fromUTF8("Français"), shootMenuOverDialog));
    Pump(100);
    // The setting holds the locale code, not the name shown in the box.
    EXPECT_EQ(Config::GetInstance().GetDisplayLanguageSetting(), "fr_FR");
    // Read through the pointer taken before the switch: the open dialog itself has to change its
    // title.
    EXPECT_EQ(dialog->getName(), juce::String::fromUTF8("Préférences"));
    juce::StringArray french;
    // The literal is split after the bytes of the accented letter because a hex escape takes in
    // every hex digit that follows, and the "d" of "dition" is one.
    for (const char* name : {"Fichier", "\xc3\x89" "dition", "Transport", "Aide"}) french.add(juce::String::fromUTF8(name));
    EXPECT_EQ(host.window->getMenuBarNames(), french);
    EXPECT_EQ(host.window->getName(), "(Nouveau projet) - Cantelo");
    EXPECT_TRUE(ChoosePreferences(host, juce::String::fromUTF8("Préférences")));
    Pump(100);
    // Choosing the item again may have replaced the dialog, so it and its content are fetched anew
    // instead of using the earlier pointers.
    dialog = host.Main().GetMainMenu().GetActiveDialog();
    ASSERT_NE(dialog, nullptr);
    SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f), "host_preferences_french");
    SaveScreenshot(host.window->createComponentSnapshot(host.window->getLocalBounds(), true, 1.0f),
                   "host_main_window_french");

    preferences = dynamic_cast<PreferenceComponent*>(dialog->getContentComponent());
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(TakeDisplayFocus(*dialog));
    // Besides checking the way back, this leaves the shared Config in English for the tests that
    // follow.
    ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(preferences->GetGeneralContent().GetDisplayLanguageBox(), "English"));
    Pump(50);
    EXPECT_EQ(host.window->getMenuBarNames()[0], "File");
    EXPECT_EQ(host.window->getName(), "(New Project) - Cantelo");
}

TEST(PreferencesMenu, LightModeAndColourSlidersReachTheMainWindowAtOnce) {
    // Mode 0 is dark and 1 is light. Starting from dark makes the choice of "Light Mode" below a
    // real change.
    Config::GetInstance().SetColorMode(0);
    Config::GetInstance().SetBrightness(0.0);
    HostWindow host;
    host.Main().GetMainMenu().ShowPreferences();
    Pump(100);
    PreferenceComponent* preferences = host.Main().GetMainMenu().GetPreferences();
    ASSERT_NE(preferences, nullptr);
    GeneralContent& general = preferences->GetGeneralContent();

    juce::DialogWindow* dialog = host.Main().GetMainMenu().GetActiveDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(TakeDisplayFocus(*dialog));
    ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(general.GetColorThemeBox(), "Light Mode"));
    Pump(50);
    EXPECT_EQ(Config::GetInstance().GetColorMode(), 1);
    EXPECT_FALSE(host.Main().GetLookAndFeel().IsDarkMode());
    SaveScreenshot(host.window->createComponentSnapshot(host.window->getLocalBounds(), true, 1.0f),
                   "host_main_window_light");

    for (const double value : {10.0, 25.0, 40.0}) {
        // The synchronous notification runs the slider's listeners before setValue returns, so the
        // checks need no Pump.
        general.GetColorSlider(1).setValue(value, juce::sendNotificationSync);
        EXPECT_EQ(Config::GetInstance().GetBrightness(), value);
        EXPECT_NE(host.window->getComponentEffect(), nullptr) << value;
    }
    general.GetColorSlider(1).setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(Config::GetInstance().GetBrightness(), 0.0);
    // At zero the window has no effect at all, not one that merely changes nothing.
    EXPECT_EQ(host.window->getComponentEffect(), nullptr);

    ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(general.GetColorThemeBox(), "Dark Mode"));
    Pump(50);
    EXPECT_TRUE(host.Main().GetLookAndFeel().IsDarkMode());
}

TEST(PreferencesMenu, AKeyRemovedOnTheShortcutsPageStaysRemovedAfterARestart) {
    const juce::File keyMap = MainWindow::KeyMapLocation();
    // A key map left by an earlier run would replace the default keys that this test counts on.
    keyMap.deleteFile();
    {
        // This host lives only in this block. It is destroyed before the second one is built, so
        // the removal can reach that one only through what was stored.
        HostWindow host;
        host.Main().GetMainMenu().ShowPreferences();
        Pump(100);
        PreferenceComponent* preferences = host.Main().GetMainMenu().GetPreferences();
        ASSERT_NE(preferences, nullptr);
        juce::TabBarButton* tab = preferences->getTabbedButtonBar().getTabButton(3);
        ASSERT_NE(tab, nullptr);
        tab->triggerClick();
        // triggerClick only posts the click as a message; the page changes while the messages run.
        Pump(50);
        auto* editor = dynamic_cast<juce::KeyMappingEditorComponent*>(preferences->getCurrentContentComponent());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->isShowing());
        // The editor must work on the host's own mappings, not on a copy, or the removal would
        // have no effect on the running program.
        EXPECT_EQ(&editor->getMappings(), host.commands.getKeyMappings());
        ASSERT_TRUE(RemoveKeyOnTheEditor(*editor, "Transport", HostCommandIDs::Stop, "numpad 0"));
        if (auto* dialog = host.Main().GetMainMenu().GetActiveDialog())
            SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f),
                           "host_preferences_shortcuts");
        // Checked while the host is still alive: the file is written on the removal, not on
        // closing.
        ASSERT_TRUE(keyMap.existsAsFile());
    }
    {
        HostWindow restarted;
        const auto keys = restarted.commands.getKeyMappings()->getKeyPressesAssignedToCommand(HostCommandIDs::Stop);
        // With "numpad 0" gone, only the stop key is left for Stop.
        ASSERT_EQ(keys.size(), 1);
        EXPECT_EQ(keys[0].getKeyCode(), juce::KeyPress::stopKey);
        // Every other command keeps its keys.
        EXPECT_EQ(restarted.commands.getKeyMappings()->getKeyPressesAssignedToCommand(HostCommandIDs::Play).size(), 2);
    }
    keyMap.deleteFile();
}

TEST(PreferencesMenu, ScreenshotsInTwoLanguagesAndBothColourModes) {
    Config& config = Config::GetInstance();
    for (const char* language : {"ja_JP", "fr_FR"}) {
        for (const int colourMode : {0, 1}) {
            config.SetDisplayLanguage(language);
            config.SetColorMode(colourMode);
            // A fresh host for each pair of language and mode, built after both are set, so the
            // pictures show how the program looks when it starts with them.
            HostWindow host;
            host.Main().GetMainMenu().ShowPreferences();
            Pump(100);
            juce::DialogWindow* dialog = host.Main().GetMainMenu().GetActiveDialog();
            PreferenceComponent* preferences = host.Main().GetMainMenu().GetPreferences();
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(preferences, nullptr);
            // A title that is still English would mean the translation was not applied.
            EXPECT_NE(dialog->getName(), "Preferences") << language;
            const juce::String name =
                juce::String("host_preferences_") + language + (colourMode == 0 ? "_dark" : "_light");
            // Each page gets its own picture, such as host_preferences_ja_JP_dark_0, which makes
            // 16 in all.
            for (const int page : {0, 1, 3, 4}) {
                preferences->getTabbedButtonBar().getTabButton(page)->triggerClick();
                Pump(50);
                EXPECT_TRUE(SaveScreenshot(dialog->createComponentSnapshot(dialog->getLocalBounds(), true, 1.0f),
                                           name + "_" + juce::String(page)));
            }
        }
    }
    config.SetDisplayLanguage("en_US");
    config.SetColorMode(0);
}

TEST(PreferencesMenu, DraggingTheBrightnessSliderTintsTheMainWindowAsItMovesAndADoubleClickResetsIt) {
    Config::GetInstance().SetBrightness(0.0);
    HostWindow host;
    host.Main().GetMainMenu().ShowPreferences();
    Pump(100);
    juce::DialogWindow* dialog = host.Main().GetMainMenu().GetActiveDialog();
    ASSERT_NE(dialog, nullptr);
    juce::Slider& slider = host.Main().GetMainMenu().GetPreferences()->GetGeneralContent().GetColorSlider(1);
    ASSERT_TRUE(slider.isShowing());
    EXPECT_EQ(host.window->getComponentEffect(), nullptr);

    WindowMouse mouse(*dialog);
    const int y = slider.getHeight() / 2;
    mouse.Down(slider, {slider.getWidth() / 2, y});
    // Read after the press, so that a change made by the press itself does not count as a step of
    // the drag.
    double last = Config::GetInstance().GetBrightness();
    int tintedSteps = 0;
    for (int dx = 10; dx <= 50; dx += 10) {
        mouse.Drag(slider, {slider.getWidth() / 2 + dx, y});
        const double now = Config::GetInstance().GetBrightness();
        // A step counts only if the brightness rose and the window is tinted at that moment. The
        // five drags, 10 to 50 pixels right of the middle, must all pass.
        if (now > last && host.window->getComponentEffect() != nullptr) ++tintedSteps;
        last = now;
    }
    mouse.Up(slider, {slider.getWidth() / 2 + 50, y});
    EXPECT_EQ(tintedSteps, 5);
    EXPECT_EQ(last, slider.getValue());

    // Two clicks on one spot, with event times close together, make the double click that sets the
    // slider back to 0.
    mouse.Click(slider, {20, y});
    mouse.Click(slider, {20, y});
    Pump(50);
    EXPECT_EQ(slider.getValue(), 0.0);
    EXPECT_EQ(Config::GetInstance().GetBrightness(), 0.0);
    EXPECT_EQ(host.window->getComponentEffect(), nullptr);
}

}  // namespace cantelo
