/*
 * Drives the note-language pop-up on a bare track without a voice and checks what the user sees
 * against what the track and the status hold. A fixed table covers the static choice of options,
 * and the other tests go through LanguagePopup, which puts the real component in a test window and
 * counts the track's language notifications. Choices flow from the box or a toggle into the track
 * or ControlPanelStatus, and the tests read them back there. Items of further languages are added
 * to the box by hand, since the voiceless track lists just one.
 */
#include <gtest/gtest.h>

#include "app/preferences/LanguageSettingComponent.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/songtrack/NWSingerWrapper.h"
#include "app/widgets/tests/ComboPopupDriving.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

struct DefaultLanguageCounter : NWSingerWrapper::DefaultNoteLanguageListener {
    void DefaultNoteLanguageChanged() override { ++calls; }
    int calls = 0;
};

// The pop-up for a track without a voice, sized as the control panel shows it.
struct LanguagePopup {
    explicit LanguagePopup(bool dark = true) : window(240, 225, dark) {
        track.defaultNoteLanguageListeners.add(&counter);
        window.addAndMakeVisible(popup);
        popup.setBounds(20, 20, LanguageSettingComponent::kWidth, LanguageSettingComponent::kHeight);
        TestWindow::Pump();
    }
    // The counter is declared after the track and so destroyed before it. It has to leave the
    // track's listener list here, while both are still alive, or the list would keep a dangling
    // pointer.
    ~LanguagePopup() { track.defaultNoteLanguageListeners.remove(&counter); }

    NWSingerWrapper track{false, nullptr, nullptr, nullptr, nullptr};
    ControlPanelStatus status;
    DefaultLanguageCounter counter;
    TestWindow window;
    // Declared last because it is built from the track and the status. It is therefore also the
    // first member destroyed, before the window that shows it.
    LanguageSettingComponent popup{track, status};
};

}  // namespace

TEST(LanguageSettingComponent, OptionsByLanguage) {
    struct Case {
        int language;
        bool romajiMode;
        bool romajiShown;
        bool autoSplitShown;
        const char* text;
    };
    // Romaji mode matters for language 1 alone: switched on it hides the split row, switched off
    // it shows it, and the text is the same in both rows. Languages 7 and 5 are tried with the
    // mode on to show that it changes nothing there. Languages 3, 4 and 5 have no split row and no
    // text.
    const Case cases[] = {
        {1, true, true, false, "Auto Split English Lyrics"},
        {1, false, true, true, "Auto Split English Lyrics"},
        {2, false, false, true, "Auto Split English Lyrics"},
        {7, true, false, true, "Auto Split English Lyrics"},
        {6, false, false, true, "Auto Split French Lyrics"},
        {3, false, false, false, nullptr},
        {4, false, false, false, nullptr},
        {5, true, false, false, nullptr},
    };
    for (const auto& c : cases) {
        const auto options = LanguageSettingComponent::OptionsFor(c.language, c.romajiMode);
        EXPECT_EQ(options.romajiShown, c.romajiShown) << c.language;
        EXPECT_EQ(options.autoSplitShown, c.autoSplitShown) << c.language;
        // juce::String makes an empty string of a null pointer, so the rows with nullptr compare
        // as empty text instead of reading through the pointer.
        EXPECT_EQ(juce::String(options.autoSplitText), juce::String(c.text)) << c.language;
    }
}

TEST(LanguageSettingComponent, AVoiceListingNoLanguagesOffersItsOwn) {
    LanguagePopup shown;
    auto& box = shown.popup.GetLanguageBox();
    ASSERT_EQ(box.getNumItems(), 1);
    // Item ids are one above the voice's language number, because a JUCE combo box keeps id 0 for
    // "nothing selected". The track's note language uses the same numbers as the ids.
    EXPECT_EQ(box.getItemId(0), shown.track.GetVoiceLanguage() + 1);
    EXPECT_EQ(box.getSelectedId(), static_cast<int>(shown.track.GetDefaultNoteLanguage()));
    EXPECT_EQ(box.getTitle(), "Language");
}

TEST(LanguageSettingComponent, TheChosenLanguageNotifiesOnlyWhenItChanges) {
    LanguagePopup shown;
    auto& box = shown.popup.GetLanguageBox();
    // Selecting the id that is already selected must leave the track alone, even when a
    // notification is asked for.
    box.setSelectedId(box.getSelectedId(), juce::sendNotificationSync);
    EXPECT_EQ(shown.counter.calls, 0);
    // An item of a second language, as a voice singing two would list it.
    box.addItem("French", 6);
    ASSERT_TRUE(ComboPopupDriving::ChooseInComboPopup(box, "French"));
    EXPECT_EQ(shown.counter.calls, 1);
    EXPECT_EQ(shown.track.GetDefaultNoteLanguage(), 6);
    EXPECT_EQ(shown.popup.GetAutoSplitToggle().getButtonText(), "Auto Split French Lyrics");
    EXPECT_FALSE(shown.popup.GetRomajiToggle().isVisible());
    EXPECT_TRUE(shown.popup.GetOptionLabel().isVisible());
}

TEST(LanguageSettingComponent, TheAutoSplitTickIsTheStatusFlag) {
    LanguagePopup shown;
    auto& toggle = shown.popup.GetAutoSplitToggle();
    ASSERT_TRUE(toggle.isVisible());
    EXPECT_TRUE(toggle.getToggleState());
    shown.window.Click(toggle);
    TestWindow::Pump();
    EXPECT_FALSE(shown.status.englishLyricAutoSplit);
    shown.window.Click(toggle);
    TestWindow::Pump();
    EXPECT_TRUE(shown.status.englishLyricAutoSplit);
}

TEST(LanguageSettingComponent, Screenshots) {
    for (const bool dark : {true, false}) {
        LanguagePopup shown(dark);
        EXPECT_TRUE(
            SaveScreenshot(shown.window.Snapshot(), juce::String("language-settings-") + (dark ? "dark" : "light")));
    }
}

TEST(LanguageSettingComponent, TheRomajiTickShowsTheModeTheTrackKept) {
    LanguagePopup shown;
    auto& box = shown.popup.GetLanguageBox();
    box.addItem("Japanese", 1);
    box.setSelectedId(1, juce::sendNotificationSync);
    auto& romaji = shown.popup.GetRomajiToggle();
    ASSERT_TRUE(romaji.isVisible());
    EXPECT_FALSE(romaji.getToggleState());
    // Romaji off: the English split option shows under it.
    EXPECT_TRUE(shown.popup.GetAutoSplitToggle().isVisible());
    EXPECT_GT(shown.popup.GetAutoSplitToggle().getY(), romaji.getY());
    shown.window.Click(romaji);
    TestWindow::Pump();
    // Compared with the track's mode and not with a fixed value, so the check holds whether the
    // track takes the change or refuses it. The split row must be the opposite of the mode in both
    // cases.
    EXPECT_EQ(romaji.getToggleState(), shown.track.GetRomajiMode());
    EXPECT_EQ(shown.popup.GetAutoSplitToggle().isVisible(), !shown.track.GetRomajiMode());
}

}  // namespace cantelo
