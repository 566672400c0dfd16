/*
 * Runs the language pop-up over a song track that has loaded a voice, and checks the offered
 * languages, the option rows, the undo steps and the notifications. TrackPopup installs the
 * language packages, loads the voice, clears the undo history and only then builds the pop-up, so
 * a test starts from a settled track. The install folder, the packages in it and the current
 * translations are shared by all tests of the process, so a test that changes one of them puts it
 * back. Many tests stop early when the voice did not load, since nothing after that would mean
 * anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/preferences/LanguageSettingComponent.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/translations/Translations.h"
#include "app/widgets/tests/ComboPopupDriving.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The tests' English, French and Korean packages beside the Japanese tables in the
// tracks' install folder, so that voices of these languages, and Japanese voices that
// read English words, find their lyric data.
void InstallLanguagePackages() {
    // A static initialiser runs once per process, so the folders are copied for the first pop-up
    // and the result is remembered. A failed copy ends the work at once, and the expectation below
    // then fails for each later pop-up too, not just for the first. Since nothing is copied a
    // second time, a test that takes a package away has to return it.
    static const bool installed = [] {
        const juce::File dictionary = InstallFolder().getChildFile("dic").getChildFile("Singer");
        for (const char* package : {CANTELO_ENGLISH_PACKAGE_DIR, CANTELO_FRENCH_PACKAGE_DIR, CANTELO_KOREAN_PACKAGE_DIR})
            for (const auto& locale : juce::File(package).findChildFiles(juce::File::findDirectories, false))
                if (!locale.copyDirectoryTo(dictionary.getChildFile(locale.getFileName()))) return false;
        return true;
    }();
    EXPECT_TRUE(installed);
}

struct NoteLanguageCounter : NWSingerWrapper::DefaultNoteLanguageListener {
    void DefaultNoteLanguageChanged() override { ++calls; }
    int calls = 0;
};

// The pop-up over a song track of the stand-in engine that sings with a voice of the
// given language (loaded through the track's own voice loading), in the size the
// control panel gives it.
struct TrackPopup {
    TrackPopup(const juce::String& voiceLanguage, bool romajiMode) : track(&undo, romajiMode), window(240, 225) {
        InstallLanguagePackages();
        // The order counts: the voice is loaded before the counter listens and before the history
        // is cleared, so neither the notifications nor the undo steps of loading show up in a
        // test. The pop-up comes last and so is built on a track that already has its voice. An
        // empty language leaves the track without a voice and loaded at false.
        if (voiceLanguage.isNotEmpty()) loaded = track.wrapper.SetVoice(MakeVoice("Lang" + voiceLanguage, voiceLanguage));
        undo.clearUndoHistory();
        track.wrapper.defaultNoteLanguageListeners.add(&counter);
        popup = std::make_unique<LanguageSettingComponent>(track.wrapper, status);
        window.addAndMakeVisible(*popup);
        popup->setBounds(20, 20, LanguageSettingComponent::kWidth, LanguageSettingComponent::kHeight);
        TestWindow::Pump();
    }
    ~TrackPopup() {
        // The pop-up goes first, while the track and status it was built on still exist. The
        // counter then leaves the track's list before it is destroyed.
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
        // Sorted by position on screen, so a test that compares the list also checks the order of
        // the rows. With romaji off the result is "Parse as Romaji" and then the split row; with
        // it on, just the first.
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
        juce::StringArray texts;
        for (juce::Button* toggle : shown) texts.add(toggle->getButtonText());
        return texts;
    }

    juce::UndoManager undo;
    // Declared after the undo manager, whose address it is given, so the manager outlives the
    // track.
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
    // Picked again in the box's menu, as a user would.
    ASSERT_TRUE(ComboPopupDriving::ClickRowInComboPopup(box, "Japanese"));
    EXPECT_EQ(box.getText(), "Japanese");
    // And handed to the pop-up's own handler as a change.
    box.setSelectedId(0, juce::dontSendNotification);
    box.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(shown.counter.calls, 0);
    EXPECT_EQ(shown.track.wrapper.GetDefaultNoteLanguage(), 1);
    // An unchanged language must not leave an empty step for the user to undo.
    EXPECT_FALSE(shown.undo.canUndo());
}

TEST(LanguageSettingTrack, ParseAsRomajiIsOneUndoStepAndSwitchedOffShowsTheEnglishSplit) {
    // Romaji off: the voice reads Latin letters in Japanese lyrics as English words.
    TrackPopup shown("ja_JP", false);
    ASSERT_TRUE(shown.loaded);
    EXPECT_EQ(shown.Items(), juce::StringArray("Japanese"));
    EXPECT_FALSE(shown.popup->GetRomajiToggle().getToggleState());
    EXPECT_EQ(shown.Options(), juce::StringArray({"Parse as Romaji", "Auto Split English Lyrics"}));
    EXPECT_TRUE(SaveScreenshot(shown.window.Snapshot(), "language-settings-japanese-voice-romaji-off"));

    shown.window.Click(shown.popup->GetRomajiToggle());
    TestWindow::Pump();
    EXPECT_TRUE(shown.track.wrapper.GetRomajiMode());
    EXPECT_TRUE(shown.popup->GetRomajiToggle().getToggleState());
    // The history was cleared when the pop-up was built, so this list holds the click's own step
    // and nothing of the voice loading.
    EXPECT_EQ(shown.undo.getUndoDescriptions(), juce::StringArray("Change Alphabet Analysis Settings"));
    EXPECT_EQ(shown.Options(), juce::StringArray("Parse as Romaji"));
    EXPECT_EQ(shown.counter.calls, 0);

    shown.window.Click(shown.popup->GetRomajiToggle());
    TestWindow::Pump();
    EXPECT_FALSE(shown.track.wrapper.GetRomajiMode());
    EXPECT_FALSE(shown.popup->GetRomajiToggle().getToggleState());
    // Switching back is a step of its own: it is neither merged with the first one nor does it
    // cancel it.
    EXPECT_EQ(shown.undo.getUndoDescriptions().size(), 2);
    EXPECT_EQ(shown.Options(), juce::StringArray({"Parse as Romaji", "Auto Split English Lyrics"}));
    // For whole pixels this means bottom <= top: the split row may touch the romaji row but not
    // overlap it.
    EXPECT_LT(shown.popup->GetRomajiToggle().getBottom(), shown.popup->GetAutoSplitToggle().getY() + 1);
}

// Moves the English package out of the install folder for as long as it lives.
struct EnglishPackageHidden {
    // Each folder is renamed beside itself, for example "x" to "x.hidden", so its old name is no
    // longer found. Only the moves that worked are recorded, so the destructor never tries to
    // bring back a folder that did not go.
    EnglishPackageHidden() {
        const juce::File dictionary = InstallFolder().getChildFile("dic").getChildFile("Singer");
        for (const auto& locale :
             juce::File(CANTELO_ENGLISH_PACKAGE_DIR).findChildFiles(juce::File::findDirectories, false)) {
            const juce::File installed = dictionary.getChildFile(locale.getFileName());
            const juce::File hidden = installed.getSiblingFile(locale.getFileName() + ".hidden");
            if (installed.moveFileTo(hidden)) moved.push_back({installed, hidden});
        }
    }
    // Later tests depend on this, because InstallLanguagePackages copies once per process and
    // would not replace a missing folder. Running in a destructor, it also happens when an ASSERT
    // leaves the test early.
    ~EnglishPackageHidden() {
        for (const auto& [installed, hidden] : moved) hidden.moveFileTo(installed);
    }
    std::vector<std::pair<juce::File, juce::File>> moved;
};

TEST(LanguageSettingTrack, ARefusedRomajiChangeLeavesTheTickOnTheModeTheTrackKept) {
    // Romaji on; switched off, the voice would need the English package to read Latin
    // letters, and that is gone.
    TrackPopup shown("ja_JP", true);
    ASSERT_TRUE(shown.loaded);
    ASSERT_TRUE(shown.popup->GetRomajiToggle().getToggleState());
    // Hidden only after the pop-up exists, as building it installs the packages and loads the
    // voice. Declared after the pop-up, it puts the package back before the track is torn down.
    const EnglishPackageHidden hidden;
    // Had no folder been moved, the track would have no reason to refuse and the test would prove
    // nothing.
    ASSERT_FALSE(hidden.moved.empty());

    shown.window.Click(shown.popup->GetRomajiToggle());
    TestWindow::Pump();
    ASSERT_TRUE(shown.track.wrapper.GetRomajiMode()) << "the change went through: nothing refused it";
    EXPECT_TRUE(shown.popup->GetRomajiToggle().getToggleState());
    EXPECT_EQ(shown.Options(), juce::StringArray("Parse as Romaji"));
    // A refused change must not leave a step behind either, or undo would offer to take back
    // something that never happened.
    EXPECT_TRUE(shown.undo.getUndoDescriptions().isEmpty());
}

TEST(LanguageSettingTrack, AFrenchVoiceOffersFrenchWithTheFrenchSplitInEitherDisplayLanguage) {
    {
        TrackPopup shown("fr_FR", false);
        ASSERT_TRUE(shown.loaded);
        EXPECT_EQ(shown.track.wrapper.GetDefaultNoteLanguage(), 6);
        EXPECT_EQ(shown.Items(), juce::StringArray("French"));
        EXPECT_EQ(shown.popup->GetLanguageBox().getText(), "French");
        EXPECT_EQ(shown.Options(), juce::StringArray("Auto Split French Lyrics"));
    }
    // The first pop-up is already gone, and the next one is built with the French texts installed,
    // so this part does not depend on a living pop-up being translated again.
    Translations::InstallTranslations("fr_FR");
    {
        TrackPopup shown("fr_FR", false);
        ASSERT_TRUE(shown.loaded);
        // The literal is split after the escape because a hex escape takes in as many hex digits
        // as follow. Unsplit, the "a" of "ais" would be read as part of \xa7. The same goes for
        // the "c" and "a" in the option text below.
        EXPECT_EQ(shown.Items(), juce::StringArray(juce::String::fromUTF8("Fran\xc3\xa7" "ais")));
        EXPECT_EQ(shown.popup->GetLanguageBox().getText(), juce::String::fromUTF8("Fran\xc3\xa7" "ais"));
        EXPECT_EQ(shown.Options(), juce::StringArray(juce::String::fromUTF8(
                                       "D\xc3\xa9" "couper automatiquement les paroles fran\xc3\xa7" "aises")));
        EXPECT_EQ(shown.popup->GetOptionLabel().getText(), "Options");
        EXPECT_EQ(shown.popup->GetLanguageLabel().getText(), "Langue");
        EXPECT_TRUE(SaveScreenshot(shown.window.Snapshot(), "language-settings-french-voice-in-french"));
    }
    // The mappings belong to the whole process. Without this the tests that run later would find
    // French where they compare with English texts.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}

TEST(LanguageSettingTrack, AKoreanVoiceShowsTheLabelsAndTheListOnly) {
    TrackPopup shown("ko_KR", false);
    ASSERT_TRUE(shown.loaded);
    EXPECT_EQ(shown.track.wrapper.GetDefaultNoteLanguage(), 5);
    EXPECT_EQ(shown.Items(), juce::StringArray("Korean"));
    EXPECT_EQ(shown.popup->GetLanguageBox().getText(), "Korean");
    // Language 5 has neither a romaji row nor a split row, so the list is empty, while the
    // "Options" label is still expected to stand there.
    EXPECT_TRUE(shown.Options().isEmpty());
    EXPECT_TRUE(shown.popup->GetLanguageLabel().isVisible());
    EXPECT_TRUE(shown.popup->GetOptionLabel().isVisible());
    EXPECT_TRUE(SaveScreenshot(shown.window.Snapshot(), "language-settings-korean-voice"));
}

}  // namespace cantelo
