/*
 * Runs the default settings page in a real desktop window and clicks it with made-up mouse events.
 * The tests check its labels, toggles and sections, and that a click reaches both the
 * DefaultSettings singleton and the text stored in Config. Both singletons outlive a test, so the
 * clicking test first loads a known text. The snapshots are saved but not compared here.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/DefaultSettings.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/preferences/DefaultSettingsPanel.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// Lets the message loop run for a while so that pending window and click messages are handled
// before the test goes on.
void RunMessages(int milliseconds = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds); }

// The page in a window the size the preferences give it.
struct PageWindow : juce::Component {
    explicit PageWindow(bool dark) : look(dark) {
        // Set before the page is added, so the page finds this look through its parent.
        setLookAndFeel(&look);
        // The same wiring as in the preferences, so a click can be followed as far as Config.
        page.onChange = [](const juce::String& text) { Config::GetInstance().SetDefaultSettings(text); };
        addAndMakeVisible(page);
        setBounds(0, 20, 600, 420);
        addToDesktop(0);
        setVisible(true);
        RunMessages();
    }
    ~PageWindow() override {
        removeFromDesktop();
        // The look is a member and is destroyed before the Component base, so the window must let
        // go of it first.
        setLookAndFeel(nullptr);
    }
    void resized() override { page.setBounds(getLocalBounds()); }
    void paint(juce::Graphics& g) override { g.fillAll(findColour(LookAndFeel_NW::Background)); }

    // A left click through the window's peer at the centre of the component.
    void Click(juce::Component& target) {
        // The peer expects a position relative to the window, not to the clicked component.
        const juce::Point<float> at = getLocalPoint(&target, target.getLocalBounds().getCentre().toFloat());
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        // Three events make a click: a move with no button down so that the target notices the
        // mouse, then the press, then the release.
        for (const juce::ModifierKeys mods : {juce::ModifierKeys(), left, juce::ModifierKeys()}) {
            time += 30;
            // Code that asks for the current modifiers, not the event's, then sees the same button
            // state.
            juce::ModifierKeys::currentModifiers = mods;
            getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, time);
        }
        // A pause in event time keeps the next click from counting as a double click.
        time += 400;
        RunMessages();
    }

    // Declared before the page, so it is destroyed after it.
    LookAndFeel_NW look;
    DefaultSettingsPanel page;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// The property component gives no access to its toggle, so it is searched for among the children.
// Throwing makes a missing one fail the test instead of yielding a bad reference.
juce::Button& ToggleOf(juce::BooleanPropertyComponent& property) {
    for (auto* child : property.getChildren())
        if (auto* toggle = dynamic_cast<juce::Button*>(child)) return *toggle;
    throw std::runtime_error("a boolean property without its toggle");
}

}  // namespace

TEST(DefaultSettingsPanel, ClicksChangeTheDefaultsAndStoreTheWholeTextAtOnce) {
    // A mix of ones and a zero, so a toggle stuck in one state would not match its setting below.
    DefaultSettings::GetInstance().FromString(
        "tempoPanel=1\nbeatPanel=0\nkeyPanel=1\ndynamicsPanel=1\nmetronome=1\nautoSplitEnglishLyrics=1\nuseRomaji=0\n");
    PageWindow window(true);
    const struct {
        int index;
        const char* label;
    } shown[] = {{DefaultSettings::TempoPanel, "Show Tempo"},
                 {DefaultSettings::BeatPanel, "Show Time Signature"},
                 {DefaultSettings::KeyPanel, "Show Key Signature"},
                 {DefaultSettings::DynamicsPanel, "Show Dynamics"},
                 {DefaultSettings::Metronome, "Metronome"},
                 {DefaultSettings::UseRomaji, "Parse as Romaji"},
                 {DefaultSettings::AutoSplitEnglishLyrics, "Auto Split English Lyrics"}};
    for (const auto& s : shown) {
        auto* property = window.page.FindProperty(s.index);
        // Stops the test here, as the next lines use the pointer.
        ASSERT_NE(property, nullptr) << s.label;
        EXPECT_EQ(property->getName(), s.label);
        EXPECT_EQ(ToggleOf(*property).getTitle(), s.label);
        EXPECT_EQ(ToggleOf(*property).getToggleState(), DefaultSettings::GetInstance().GetBool(s.index)) << s.label;
    }
    EXPECT_EQ(window.page.GetPropertyPanel().getSectionNames(), juce::StringArray("Panel", "Audio", "Note"));
    SaveScreenshot(window.createComponentSnapshot(window.getLocalBounds()), "default_settings_page_dark");

    // Unticking the metronome stores all seven lines, the metronome's now 0.
    window.Click(ToggleOf(*window.page.FindProperty(DefaultSettings::Metronome)));
    EXPECT_FALSE(DefaultSettings::GetInstance().GetBool(DefaultSettings::Metronome));
    EXPECT_EQ(Config::GetInstance().GetDefaultSettings(),
              "tempoPanel=1\nbeatPanel=0\nkeyPanel=1\ndynamicsPanel=1\nmetronome=0\nautoSplitEnglishLyrics=1\nuseRomaji=0\n");
    // The opposite direction, from 0 to 1; the metronome click above went from 1 to 0.
    window.Click(ToggleOf(*window.page.FindProperty(DefaultSettings::BeatPanel)));
    EXPECT_TRUE(DefaultSettings::GetInstance().GetBool(DefaultSettings::BeatPanel));
    EXPECT_TRUE(Config::GetInstance().GetDefaultSettings().contains("beatPanel=1\n"));
    SaveScreenshot(window.createComponentSnapshot(window.getLocalBounds()), "default_settings_page_clicked_dark");
}

TEST(DefaultSettingsPanel, ThePluginsPageLeavesTheAudioSectionOut) {
    DefaultSettingsPanel page(false);
    EXPECT_EQ(page.GetPropertyPanel().getSectionNames(), juce::StringArray("Panel", "Note"));
    // A setting in an omitted section has no property, so the lookup gives null.
    EXPECT_EQ(page.FindProperty(DefaultSettings::Metronome), nullptr);

    PageWindow light(false);
    SaveScreenshot(light.createComponentSnapshot(light.getLocalBounds()), "default_settings_page_light");
}

}  // namespace cantelo
