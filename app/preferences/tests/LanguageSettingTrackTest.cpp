#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/preferences/LanguageSettingComponent.h"
#include "app/songeditor/ControlPanelStatus.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/translations/Translations.h"
#include "app/widgets/tests/GuiTestSupport.h"

using namespace SongTrackTesting;

namespace {

struct NoteLanguageCounter : NWSingerWrapper::DefaultNoteLanguageListener {
    void DefaultNoteLanguageChanged() override { ++calls; }
    int calls = 0;
};

// The pop-up over a song track of the stand-in engine that sings with a voice of the
// given language (loaded through the track's own voice loading), in the size the
// control panel gives it.
struct TrackPopup {
    TrackPopup(const juce::String& voiceLanguage, bool romajiMode) : track(&undo, romajiMode), window(240, 225) {
        if (voiceLanguage.isNotEmpty()) loaded = track.wrapper.SetVoice(MakeVoice("Lang" + voiceLanguage, voiceLanguage));
        undo.clearUndoHistory();
        track.wrapper.defaultNoteLanguageListeners.add(&counter);
        popup = std::make_unique<LanguageSettingComponent>(track.wrapper, status);
        window.addAndMakeVisible(*popup);
        popup->setBounds(20, 20, LanguageSettingComponent::kWidth, LanguageSettingComponent::kHeight);
        TestWindow::Pump();
    }
    ~TrackPopup() {
        popup.reset();
        track.wrapper.defaultNoteLanguageListeners.remove(&counter);
    }

    juce::StringArray Items() {
        juce::StringArray items;
        for (int i = 0; i < popup->GetLanguageBox().getNumItems(); ++i)
            items.add(popup->GetLanguageBox().getItemText(i));
        return items;
    }
    // The option rows showing, top to bottom.
    juce::StringArray Options() {
        std::vector<juce::Button*> shown;
        for (juce::Button* toggle : {static_cast<juce::Button*>(&popup->GetRomajiToggle()),
                                     static_cast<juce::Button*>(&popup->GetAutoSplitToggle())})
            if (toggle->isVisible()) shown.push_back(toggle);
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
        juce::StringArray texts;
        for (juce::Button* toggle : shown) texts.add(toggle->getButtonText());
        return texts;
    }

    juce::UndoManager undo;
    TestTrack track;
    ControlPanelStatus status;
    NoteLanguageCounter counter;
    TestWindow window;
    std::unique_ptr<LanguageSettingComponent> popup;
    bool loaded = false;
};

}  // namespace

TEST(LanguageSettingTrack, AJapaneseVoiceOffersJapaneseAndWithRomajiOnOnlyTheRomajiOption) {
    TrackPopup shown("ja_JP", true);
    ASSERT_TRUE(shown.loaded);
    // The voice lists no languages of its own: it offers the one it sings.
    EXPECT_TRUE(shown.track.wrapper.GetVoiceLanguages().empty());
    EXPECT_EQ(shown.Items(), juce::StringArray("Japanese"));
    EXPECT_EQ(shown.popup->GetLanguageBox().getText(), "Japanese");
    EXPECT_EQ(shown.Options(), juce::StringArray("Parse as Romaji"));
    EXPECT_TRUE(shown.popup->GetRomajiToggle().getToggleState());
    EXPECT_TRUE(shown.popup->GetOptionLabel().isVisible());
    EXPECT_EQ(shown.popup->GetLanguageBox().getTitle(), "Language");
}

TEST(LanguageSettingTrack, ChoosingTheCurrentLanguageNotifiesNobody) {
    TrackPopup shown("ja_JP", true);
    ASSERT_TRUE(shown.loaded);
    auto& box = shown.popup->GetLanguageBox();
    box.setSelectedId(0, juce::dontSendNotification);
    box.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(shown.counter.calls, 0);
    EXPECT_EQ(shown.track.wrapper.GetDefaultNoteLanguage(), 1);
    EXPECT_FALSE(shown.undo.canUndo());
}

TEST(LanguageSettingTrack, ParseAsRomajiIsOneUndoStepAndSwitchedOffShowsTheEnglishSplit) {
    // A track whose voice is not there yet reads Latin letters as English; Japanese is
    // chosen as a voice singing both would list it.
    TrackPopup shown("", false);
    auto& box = shown.popup->GetLanguageBox();
    box.addItem("Japanese", 1);
    box.setSelectedId(1, juce::sendNotificationSync);
    ASSERT_EQ(shown.track.wrapper.GetDefaultNoteLanguage(), 1);
    EXPECT_EQ(shown.counter.calls, 1);
    EXPECT_FALSE(shown.undo.canUndo());
    EXPECT_EQ(shown.Options(), juce::StringArray({"Parse as Romaji", "Auto Split English Lyrics"}));

    shown.window.Click(shown.popup->GetRomajiToggle());
    TestWindow::Pump();
    EXPECT_TRUE(shown.track.wrapper.GetRomajiMode());
    EXPECT_TRUE(shown.popup->GetRomajiToggle().getToggleState());
    EXPECT_EQ(shown.undo.getUndoDescriptions(), juce::StringArray("Change Alphabet Analysis Settings"));
    EXPECT_EQ(shown.Options(), juce::StringArray("Parse as Romaji"));

    shown.window.Click(shown.popup->GetRomajiToggle());
    TestWindow::Pump();
    EXPECT_FALSE(shown.track.wrapper.GetRomajiMode());
    EXPECT_EQ(shown.undo.getUndoDescriptions().size(), 2);
    EXPECT_EQ(shown.Options(), juce::StringArray({"Parse as Romaji", "Auto Split English Lyrics"}));
    EXPECT_LT(shown.popup->GetRomajiToggle().getBottom(), shown.popup->GetAutoSplitToggle().getY() + 1);
}

TEST(LanguageSettingTrack, FrenchTextsComeFromTheInstalledTable) {
    Translations::InstallTranslations("fr_FR");
    {
        TrackPopup shown("", true);
        EXPECT_EQ(shown.Items(), juce::StringArray("Anglais"));
        shown.popup->GetLanguageBox().addItem(TRANS("French"), 6);
        shown.popup->GetLanguageBox().setSelectedId(6, juce::sendNotificationSync);
        EXPECT_EQ(shown.popup->GetLanguageBox().getText(), juce::String::fromUTF8("Fran\xc3\xa7" "ais"));
        EXPECT_EQ(shown.Options(), juce::StringArray(juce::String::fromUTF8(
                                       "D\xc3\xa9" "couper automatiquement les paroles fran\xc3\xa7" "aises")));
    }
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}
