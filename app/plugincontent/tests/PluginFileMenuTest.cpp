/*
 * Tests the plug-in's file menu from its entries down to the files it writes and reads. Most tests
 * build the menu, find an entry by its text and run its action directly, with a replaced file
 * chooser that answers at once; a few open the menu with real mouse clicks. Outcomes are read from
 * the status bar, the dialog panel, the progress overlay, the undo history and the files
 * themselves. Exports are checked by importing them again, and the fake engine can hold a render
 * or end it early. The tests share one export folder, so they clear or overwrite the files they
 * depend on.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/common/Config.h"
#include "app/common/MobileProjectFile.h"
#include "app/common/ScoreIds.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/ExportSettingComponent.h"
#include "app/plugincontent/PlayControlPanel.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/preferences/PreferenceComponent.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/Singer.h"
#include "app/songtrack/tests/FakeSingerEngine.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/widgets/ProgressComponent.h"
#include "app/widgets/SystemInfoComponent.h"
#include "app/widgets/VersionInfoContent.h"
#include "app/widgets/tests/ComboPopupDriving.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// The folder outlives a single test and may hold files from an earlier one, so a test that checks
// for a new file deletes the old one first.
juce::File MenuExportFolder() {
    const juce::File folder = SongTrackTesting::FreezeFolder().getChildFile("menu-exports");
    folder.createDirectory();
    return folder;
}

// The menu's entries as the user reads them, sub-menus in brackets.
juce::StringArray EntriesOf(const juce::PopupMenu& menu) {
    juce::StringArray entries;
    // The iterator stays on one level; sub-menus are reached by the recursive call, which puts
    // their entries in brackets behind the parent's text, as in "Export[nwsprj,QSP]".
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const auto& item = it.getItem();
        if (item.isSeparator) {
            entries.add("-");
        } else if (item.subMenu != nullptr) {
            entries.add(item.text + "[" + EntriesOf(*item.subMenu).joinIntoString(",") + "]");
        } else {
            entries.add(item.text);
        }
    }
    return entries;
}

// The iterator descends into sub-menus, so "QSP" is found without naming "Export". The result
// points into the menu and is valid only while that menu lives.
const juce::PopupMenu::Item* FindEntry(const juce::PopupMenu& menu, const juce::String& text) {
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text) return &it.getItem();
    return nullptr;
}

// Whether an entry is enabled is fixed when the menu is built, so a new menu is made for each
// question. An entry that is not there counts as disabled.
bool IsEnabled(PluginContent& content, const juce::String& text) {
    const juce::PopupMenu menu = content.BuildFileMenu();
    const auto* item = FindEntry(menu, text);
    return item != nullptr && item->isEnabled;
}

// Runs the entry's action with the chooser answering with the file.
void Choose(PluginContentWindow& window, const juce::String& entry, const juce::File& answer) {
    // The chooser stays installed after this helper returns, so it holds its own copy of the
    // answer. It calls back at once, with no dialog, before the action returns.
    window.Content().chooseFile = [answer](const juce::String&, const juce::File&, const juce::String&, bool,
                                           std::function<void(const juce::File&)> chosen) { chosen(answer); };
    const juce::PopupMenu menu = window.Content().BuildFileMenu();
    const auto* item = FindEntry(menu, entry);
    ASSERT_NE(item, nullptr) << entry;
    item->action();
    TestWindow::Pump(20);
}

// Writes each note as clock+duration:lyric, so a note at 480 lasting 240 on "la" becomes
// "480+240:la". Two songs compare equal when these three values match in order; other note
// properties are not compared.
juce::String NotesOf(Singer& singer) {
    juce::StringArray out;
    for (const auto& note : singer.GetScore().noteTrack.tree)
        out.add(note[ScoreIds::Clock].toString() + "+" + note[ScoreIds::Duration].toString() + ":" +
                note[ScoreIds::Lyric].toString());
    return out.joinIntoString(" ");
}

// The engine is synced so that it does not keep the removed notes, and the history is cleared so
// that a following import can be counted as the one undo step.
void ClearSong(PluginContentWindow& window) {
    window.Track().GetScore().noteTrack.Clear(nullptr);
    window.Track().SyncScoreToEngine();
    window.Track().GetUndoManager().clearUndoHistory();
}

juce::String MenuStatusText(PluginContentWindow& window) {
    return window.Content().GetStatusBar().GetText();
}

// Empties the status bar before an action, so a message found afterwards must come from that
// action and not from the one before.
void ClearStatus(PluginContentWindow& window) {
    window.Content().GetStatusBar().SetMessage(StatusBar::Kind::None, {}, 0);
}

// Opens the file menu with a click on the menu button, as a user does; the row showing
// the text once the menu is up, or null. Without a window manager the display may take
// the focus from a fresh menu, which closes it, so the click is tried a few times.
juce::Component* OpenMenuByMouse(PluginContentWindow& window, const juce::String& text) {
    juce::Component* row = nullptr;
    for (int attempt = 0; attempt < 5 && row == nullptr; ++attempt) {
        // A menu left from the last try is closed first, so each click meets the same starting
        // state. A click that cannot be delivered ends the search at once, while a menu that fails
        // to show its row within two seconds leads to another try.
        juce::PopupMenu::dismissAllActiveMenus();
        TestWindow::Pump(50);
        if (!ComboPopupDriving::ClickOnScreen(window.Content().GetMenuButton().getScreenBounds().getCentre()))
            return nullptr;
        TestWindow::PumpUntil([&] { return (row = ComboPopupDriving::FindMenuRow(text)) != nullptr; }, 2000);
    }
    return row;
}

// Rests the pointer on the row (a menu ignores a release within a quarter second of its
// opening, and opens a sub-menu under a resting pointer).
void PointAt(juce::Component& row) {
    VirtualDisplay::Get().FakePointer(row.getScreenBounds().getCentreX(), row.getScreenBounds().getCentreY());
    // Waiting 300 ms goes past the quarter second in which the menu ignores a release.
    TestWindow::Pump(300);
}

}  // namespace

TEST(PluginFileMenu, HoldsTheFileOperationsInOrder) {
    PluginContentWindow window(MakeStandInPluginTrack());
    // The whole menu is compared as one string, so adding, moving or renaming an entry means
    // changing this text too.
    EXPECT_EQ(EntriesOf(window.Content().BuildFileMenu()).joinIntoString("|"),
              "Import...|Export[nwsprj,QSP,QSPT,MusicXML,MIDI,WAV,nwmsln]|-|Preferences|-|Check for Update|-|"
              "View Manual|Terms of Use|Privacy Policy|System information|Inquiry|Version information");
}

TEST(PluginFileMenu, ImportAndExportAreDisabledWhileRecordingExportWithoutAVoiceAndWhileTheVoiceIsChecked) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    EXPECT_TRUE(IsEnabled(content, "Export"));
    EXPECT_TRUE(IsEnabled(content, "Preferences"));

    window.status.StartRecording();
    EXPECT_FALSE(IsEnabled(content, "Export"));
    EXPECT_FALSE(IsEnabled(content, "Preferences"));
    EXPECT_FALSE(IsEnabled(content, "Import..."));
    // Taking the play state from the host ends the recording state, and the entries come back in a
    // newly built menu.
    window.status.SyncPlayStateWithHost();
    EXPECT_TRUE(IsEnabled(content, "Export"));
    EXPECT_TRUE(IsEnabled(content, "Import..."));

    // The check counts as running until its result arrives on the message thread.
    const juce::ValueTree voice = window.Track().GetVoiceInformation().createCopy();
    // The voice tree was copied beforehand, so the same voice can be set again after it is
    // unloaded.
    window.Track().UnloadVoice();
    EXPECT_FALSE(IsEnabled(content, "Export"));
    ASSERT_TRUE(window.Track().SetVoice(voice));
    // No messages may run between setting the voice and this check, or the result could arrive and
    // the busy state would be missed.
    ASSERT_TRUE(window.Track().IsVoiceCheckRunning());
    EXPECT_FALSE(IsEnabled(content, "Export"));
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !window.Track().IsVoiceCheckRunning(); }));
    EXPECT_TRUE(IsEnabled(content, "Export"));
}

TEST(PluginFileMenu, TheMenuButtonOpensTheMenuAndItsEntriesRunInBothColourModes) {
    for (const bool dark : {true, false}) {
        PluginContentWindow window(MakeStandInPluginTrack(), 1024, 576, dark);
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return window.isShowing(); }));
        juce::Component* row = OpenMenuByMouse(window, "Version information");
        ASSERT_NE(row, nullptr) << "the menu did not open";
        // The menu is a desktop window of its own, so its picture is taken from the row's
        // top-level component and not from the test window.
        juce::Component* menuWindow = row->getTopLevelComponent();
        EXPECT_NE(ComboPopupDriving::FindMenuRow("Check for Update"), nullptr);
        SaveScreenshot(menuWindow->createComponentSnapshot(menuWindow->getLocalBounds(), true, 1.0f),
                       dark ? "plugin_file_menu_dark" : "plugin_file_menu_light");
        // The pointer rests on the row before the click, because a release too soon after the menu
        // opened would be ignored.
        PointAt(*row);
        ASSERT_TRUE(ComboPopupDriving::ClickOnScreen(row->getScreenBounds().getCentre()));
        // The entry's action runs after the menu has closed, so the dialog is waited for.
        ASSERT_TRUE(TestWindow::PumpUntil([&] {
            return dynamic_cast<VersionInfoContent*>(window.Content().GetDialogPanel().GetContent()) != nullptr;
        }));
        EXPECT_TRUE(window.Content().GetDialogPanel().isVisible());
        auto* version = dynamic_cast<VersionInfoContent*>(window.Content().GetDialogPanel().GetContent());
        // The version is part of the expected text here and in the ARA check of the next test, so
        // both have to follow a version change.
        EXPECT_EQ(version->GetVersionLabel().getText(), "Cantelo Song Editor Version 1.19.2.0");
        EXPECT_EQ(version->getWidth(), 300);
        juce::PopupMenu::dismissAllActiveMenus();
        TestWindow::Pump(30);
    }
}

TEST(PluginFileMenu, TheInformationBoxesAndPagesOpen) {
    PluginContentWindow window(MakeStandInPluginTrack());
    PluginContent& content = window.Content();
    juce::StringArray opened;
    // Addresses are collected instead of being opened, so no browser starts and their order can be
    // compared with the configured pages.
    content.openAddress = [&opened](const juce::String& address) { opened.add(address); };
    const juce::PopupMenu menu = content.BuildFileMenu();
    for (const char* page : {"View Manual", "Terms of Use", "Privacy Policy", "Inquiry"})
        FindEntry(menu, page)->action();
    auto& config = Config::GetInstance();
    juce::StringArray expected;
    expected.add(config.GetManualURL());
    expected.add(config.GetTermsOfUseURL());
    expected.add(config.GetPrivacyPolicyURL());
    expected.add(config.GetInquiryURL());
    EXPECT_EQ(opened, expected);

    FindEntry(menu, "System information")->action();
    auto* info = dynamic_cast<SystemInfoComponent*>(content.GetDialogPanel().GetContent());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getWidth(), 500);
    EXPECT_EQ(info->getHeight(), 400);

    // The same version box names the ARA plug-in once this flag is set; the width and height
    // checks above belong to the system information box.
    content.araPlugin = true;
    content.ShowVersionInformation();
    auto* version = dynamic_cast<VersionInfoContent*>(content.GetDialogPanel().GetContent());
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetVersionLabel().getText(), "Cantelo Song ARA Plugin Version 1.19.2.0");

    FindEntry(menu, "Preferences")->action();
    auto* preferences = dynamic_cast<PreferenceComponent*>(content.GetDialogPanel().GetContent());
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->getTabNames(), juce::StringArray({"General", "Editor", "Shortcuts", "Default"}));
}

TEST(PluginFileMenu, TheChooserFiltersByTheExtensionsAndStartsInTheRememberedFolder) {
    PluginContentWindow window(MakeStandInPluginTrack());
    Config::GetInstance().SetDefaultChooserDir(MenuExportFolder().getFullPathName());
    struct Asked {
        juce::String title, wildcard;
        juce::File start;
        bool save = false;
    } asked;
    // This chooser notes what it was asked and never calls back, so running the entries neither
    // reads nor writes a song.
    window.Content().chooseFile = [&asked](const juce::String& title, const juce::File& start,
                                           const juce::String& wildcard, bool save,
                                           std::function<void(const juce::File&)>) {
        // The values follow the order of the fields in Asked, with the wildcard before the start
        // folder, which differs from the order of the chooser's parameters.
        asked = {title, wildcard, start, save};
    };
    const juce::PopupMenu menu = window.Content().BuildFileMenu();
    FindEntry(menu, "Import...")->action();
    EXPECT_EQ(asked.title, "Choose a file to open...");
    EXPECT_EQ(asked.wildcard, "*.qsp;*.qspt;*.xml;*.musicxml;*.mid;*.midi;*.nwsprj;*.nwmsln;*.ust;*.svp");
    EXPECT_EQ(asked.start, MenuExportFolder());
    EXPECT_FALSE(asked.save);
    FindEntry(menu, "MusicXML")->action();
    EXPECT_EQ(asked.title, "Choose a file to save...");
    // Both extensions are offered, the first being the one added to a name that has none.
    EXPECT_EQ(asked.wildcard, "*.xml;*.musicxml");
    EXPECT_TRUE(asked.save);

    // The chosen file's folder is remembered; a file gone since it was chosen is named.
    const juce::File gone = MenuExportFolder().getChildFile("sub").getChildFile("gone.mid");
    // The folder is created but the file is not, so the import has a valid folder to remember and
    // a missing file to report.
    gone.getParentDirectory().createDirectory();
    Choose(window, "Import...", gone);
    EXPECT_EQ(Config::GetInstance().GetDefaultChooserDir(), gone.getParentDirectory().getFullPathName());
    EXPECT_EQ(MenuStatusText(window), "Can't open '" + gone.getFullPathName() + "'.");
    EXPECT_FALSE(window.Track().GetUndoManager().canUndo());
}

TEST(PluginFileMenu, SongDataExportsReadBackAsTheSameSong) {
    struct Case {
        const char* entry;
        const char* chosen;
        const char* written;
    };
    // A name without an extension gets the first one of its format, so "song" becomes song.qsp or
    // song.xml. A name that already carries an accepted extension is kept as typed, including the
    // second MusicXML one and the upper-case .QSP.
    const Case cases[] = {{"QSP", "song", "song.qsp"},
                          {"QSPT", "song.qspt", "song.qspt"},
                          {"MusicXML", "song", "song.xml"},
                          {"MusicXML", "song.musicxml", "song.musicxml"},
                          {"QSP", "song.QSP", "song.QSP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        PluginContentWindow window(MakeStandInPluginTrack());
        // The notes are written down before the export, since ClearSong empties the track before
        // the file is read back.
        const juce::String song = NotesOf(window.Track());
        const juce::File written = MenuExportFolder().getChildFile(c.written);
        // Removing the old file proves that this export wrote it, and also keeps the question
        // about replacing a file from coming up.
        written.deleteFile();
        Choose(window, c.entry, MenuExportFolder().getChildFile(c.chosen));
        ASSERT_TRUE(written.existsAsFile());
        EXPECT_EQ(MenuStatusText(window), "");
        // The test on the first letters covers both QSP and QSPT. Their preview must list exactly
        // one singer track, with index 0.
        if (juce::String(c.entry).startsWith("QSP")) {
            const ImportPreviewData preview =
                GetImportPreviewData(written.getFullPathName(), ImportPreviewData::kQspXml);
            EXPECT_EQ(preview.singerTracks, std::vector<int64_t>{0});
        }
        ClearSong(window);
        ASSERT_TRUE(window.Content().ImportFileByExtension(written.getFullPathName()));
        EXPECT_EQ(NotesOf(window.Track()), song);
        // ClearSong left an empty history, so the single entry is the import, which one undo can
        // take back.
        EXPECT_EQ(window.Track().GetUndoManager().getUndoDescriptions().size(), 1);
    }
}

TEST(PluginFileMenu, AnExistingFileTheChooserDidNotNameIsReplacedOnlyAfterAsking) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File existing = MenuExportFolder().getChildFile("take1.qsp");
    // Looks up the topmost modal component anew at each call and gives null when there is none or
    // it is not an alert, so the same lambda checks both that the question is shown and that it
    // has gone.
    const auto alert = [] {
        return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    };
    // The chooser confirmed "take1"; the extension added makes it the existing "take1.qsp".
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        // The old content is written again for each answer, because the second round replaces it.
        ASSERT_TRUE(existing.replaceWithText("old"));
        Choose(window, "QSP", MenuExportFolder().getChildFile("take1"));
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->getName(), "Confirm Save As");
        // While the question is open the file must still be untouched.
        EXPECT_EQ(existing.loadFileAsString(), "old");
        if (answer == 0) SaveScreenshot(alert()->createComponentSnapshot(alert()->getLocalBounds()), "plugin_replace_question");
        alert()->exitModalState(answer);
        TestWindow::Pump(30);
        EXPECT_EQ(alert(), nullptr);
        // Compares two truths: the old text is still there exactly when the answer was 0, and gone
        // when it was 1.
        EXPECT_EQ(existing.loadFileAsString() == "old", answer == 0);
    }
    EXPECT_EQ(MenuStatusText(window), "");
    // The very file the chooser confirmed is replaced without a second question.
    ASSERT_TRUE(existing.replaceWithText("old"));
    Choose(window, "QSP", existing);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_NE(existing.loadFileAsString(), "old");
}

TEST(PluginFileMenu, MidiExportsAt960TicksAndReadsBackThroughTheMidiDialog) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::String song = NotesOf(window.Track());
    // The first extension is appended.
    const juce::File written = MenuExportFolder().getChildFile("song.mid");
    written.deleteFile();
    // The chosen name has no extension, so the export has to land in song.mid.
    Choose(window, "MIDI", MenuExportFolder().getChildFile("song"));
    ASSERT_TRUE(written.existsAsFile());
    juce::FileInputStream in(written);
    juce::MidiFile midi;
    ASSERT_TRUE(midi.readFrom(in));
    // A positive time format in a MIDI file is the number of ticks per quarter note.
    EXPECT_EQ(midi.getTimeFormat(), 960);

    ClearSong(window);
    ASSERT_TRUE(window.Content().ImportFileByExtension(written.getFullPathName()));
    // A MIDI import does not change the song yet; it opens a dialog, and the notes arrive when its
    // import button is clicked.
    auto* dialog = window.Content().GetMidiImportDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(window.Content().GetDialogPanel().GetContent(), dialog);
    // Quantizing could move the notes, so it is switched off to get back the exact clocks and
    // durations that are compared below.
    dialog->GetAutoQuantizeButton().setToggleState(false, juce::dontSendNotification);
    window.Click(dialog->GetImportButton());
    EXPECT_FALSE(window.Content().GetDialogPanel().isVisible());
    EXPECT_EQ(NotesOf(window.Track()), song);
    EXPECT_EQ(window.Track().GetUndoManager().getUndoDescriptions().size(), 1);
}

TEST(PluginFileMenu, TrackDataAndMobileProjectsCarryTheStateBytes) {
    PluginContentWindow window(MakeStandInPluginTrack());
    juce::MemoryBlock state;
    // These bytes are the reference: both formats have to hand the processor exactly this block
    // when they are read back.
    window.processor.GetState(state);
    for (const char* entry : {"nwsprj", "nwmsln"}) {
        SCOPED_TRACE(entry);
        const juce::File written = MenuExportFolder().getChildFile(juce::String("song.") + entry);
        written.deleteFile();
        Choose(window, entry, MenuExportFolder().getChildFile("song"));
        ASSERT_TRUE(written.existsAsFile());
        // Emptied before each import, so a match cannot come from the block the previous format
        // left behind.
        window.processor.stateRead.reset();
        ASSERT_TRUE(window.Content().ImportFileByExtension(written.getFullPathName()));
        EXPECT_EQ(window.processor.stateRead, state);
    }
    // The mobile project is the tree of the mobile app, nothing before or after it.
    const juce::ValueTree project = MobileProject::ReadFile(MenuExportFolder().getChildFile("song.nwmsln"));
    ASSERT_TRUE(project.isValid());
    // One child and no properties of its own describe the bare tree; state added around it would
    // break these counts.
    EXPECT_EQ(project.getNumChildren(), 1);
    EXPECT_EQ(project.getNumProperties(), 0);

    // A project whose data is named otherwise is refused.
    juce::ValueTree renamed = project.createCopy();
    // The data is copied to another property name and then removed from the expected one, so the
    // name is all that makes this project unacceptable. An empty path is refused as well.
    renamed.getChild(0).setProperty("MobileSingerData", renamed.getChild(0)[MobileProject::kSingerData], nullptr);
    renamed.getChild(0).removeProperty(MobileProject::kSingerData, nullptr);
    const juce::File wrong = MenuExportFolder().getChildFile("renamed.nwmsln");
    ASSERT_TRUE(MobileProject::Write(renamed, wrong).wasOk());
    EXPECT_FALSE(window.Content().ImportMobileProject(wrong.getFullPathName()));
    EXPECT_FALSE(window.Content().ImportMobileProject({}));

    // Without a state to carry no mobile project is written.
    window.processor.stateEmpty = true;
    const juce::File empty = MenuExportFolder().getChildFile("empty.nwmsln");
    empty.deleteFile();
    ClearStatus(window);
    Choose(window, "nwmsln", empty);
    EXPECT_EQ(MenuStatusText(window), "Failed to export nwmsln");
    EXPECT_FALSE(empty.exists());
    window.processor.stateEmpty = false;

    // A failed save says so.
    window.processor.saveSucceeds = false;
    Choose(window, "nwsprj", MenuExportFolder().getChildFile("failed"));
    EXPECT_EQ(MenuStatusText(window), "Failed to export nwsprj");
}

TEST(PluginFileMenu, AFailedExportSaysSoAndKeepsTheOldFile) {
    PluginContentWindow window(MakeStandInPluginTrack());
    struct Case {
        const char* entry;
        const char* failure;
    };
    // The parent folder "missing" is not created, so none of these formats can write its file. The
    // status is cleared before each row so that each text is new.
    for (const Case c : {Case{"QSP", "Failed to export QSP"}, Case{"QSPT", "Failed to export QSPT"},
                         Case{"MusicXML", "Failed to export MusicXML"}, Case{"MIDI", "Failed to export MIDI"},
                         Case{"nwmsln", "Failed to export nwmsln"}}) {
        ClearStatus(window);
        Choose(window, c.entry, MenuExportFolder().getChildFile("missing").getChildFile("song"));
        EXPECT_EQ(MenuStatusText(window), c.failure);
    }
    // A target that cannot be replaced (a folder of that name) stays as it was.
    const juce::File blocked = MenuExportFolder().getChildFile("blocked.qsp");
    // A folder with the target's name, and with a file inside, cannot be swapped for the exported
    // file. The chosen name already has its extension, so nothing is asked first.
    ASSERT_TRUE(blocked.createDirectory());
    ASSERT_TRUE(blocked.getChildFile("inside").replaceWithText("kept"));
    ClearStatus(window);
    Choose(window, "QSP", blocked);
    EXPECT_EQ(MenuStatusText(window), "Failed to export QSP");
    EXPECT_EQ(blocked.getChildFile("inside").loadFileAsString(), "kept");

    // An old file whose replacement cannot be written beside it stays as it was: with a
    // name of 250 characters the folder takes no longer name for the new file's bytes
    // (a read-only folder would not stop the tests' user when it is the superuser).
    for (const Case c : {Case{"MusicXML", "Failed to export MusicXML"}, Case{"MIDI", "Failed to export MIDI"},
                         Case{"nwmsln", "Failed to export nwmsln"}}) {
        SCOPED_TRACE(c.entry);
        const juce::String extension = juce::String(c.entry) == "MusicXML" ? "xml"
                                       : juce::String(c.entry) == "MIDI"   ? "mid"
                                                                           : "nwmsln";
        // The name always comes to 250 characters: for "xml" it is 246 letters, the dot and 3
        // more, for "nwmsln" 243 letters, the dot and 6 more.
        const juce::File old = MenuExportFolder().getChildFile(juce::String::repeatedString("k", 249 - extension.length()) +
                                                               "." + extension);
        ASSERT_EQ(old.getFileName().length(), 250);
        old.deleteFile();
        ASSERT_TRUE(old.appendText("kept"));  // written in place: no room for a sibling
        ClearStatus(window);
        Choose(window, c.entry, old);
        EXPECT_EQ(MenuStatusText(window), c.failure);
        EXPECT_EQ(old.loadFileAsString(), "kept");
        // A single match for "k*" means the failed export left no partial file. The count holds
        // because each row deletes its own file at the end.
        EXPECT_EQ(old.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles, "k*"), 1);
        old.deleteFile();
    }
}

// A failed import keeps the text the load gave; only a load that said nothing gets the
// menu's own.
TEST(PluginFileMenu, AFailedImportKeepsTheLoadsOwnText) {
    PluginContentWindow window(MakeStandInPluginTrack());
    struct Case {
        const char* name;
        const char* content;
        const char* message;
    };
    // Each file breaks off right after its start, so its load fails. The first three loads give a
    // text of their own; the XML row is the one that ends with the menu's general text.
    for (const Case c : {Case{"no-tracks.qsp", "<not", "Failed to read QSP file."},
                         Case{"no-tracks.svp", "{", "Failed to read SVP file."},
                         Case{"no-notes.mid", "MThd", "Failed to read MIDI file."},
                         Case{"no-notes.xml", "<not", "Failed to import file."}}) {
        SCOPED_TRACE(c.name);
        const juce::File file = MenuExportFolder().getChildFile(c.name);
        ASSERT_TRUE(file.replaceWithText(c.content));
        // The old message has to go first, or a load that said nothing would appear to have said
        // the previous row's text.
        ClearStatus(window);
        Choose(window, "Import...", file);
        EXPECT_EQ(MenuStatusText(window), c.message);
    }
}

TEST(PluginFileMenu, WavExportsAtEachBitDepthWithItsLabelFile) {
    struct Case {
        int bitDepth;
        unsigned int bits;
        bool floating;
    };
    // The 32-bit export holds floating point samples, while 16 and 24 bits hold integers, so both
    // the depth and the sample type are checked.
    for (const Case c : {Case{16, 16, false}, Case{24, 24, false}, Case{32, 32, true}}) {
        SCOPED_TRACE(c.bitDepth);
        PluginContentWindow window(MakeStandInPluginTrack());
        const juce::File wav = MenuExportFolder().getChildFile("take" + juce::String(c.bitDepth) + ".wav");
        const juce::File lab = wav.withFileExtension(".lab");
        wav.deleteFile();
        lab.deleteFile();
        // The temporary menu lives until the end of this statement, which is long enough for the
        // found entry's action to run.
        FindEntry(window.Content().BuildFileMenu(), "WAV")->action();
        auto* dialog = dynamic_cast<ExportSettingComponent*>(window.Content().GetDialogPanel().GetContent());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->onExport, nullptr);
        // Calls the dialog's export callback directly, with the file, the wish for a label file
        // and the bit depth, as a click on its button would otherwise require choosing a file.
        dialog->onExport(wav, true, c.bitDepth);
        EXPECT_TRUE(window.Content().GetProgress().isVisible());
        EXPECT_EQ(window.Content().GetProgress().GetMessage(), "Exporting now...");
        // The render runs on while messages are pumped; the file is complete once the overlay has
        // gone.
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return !window.Content().GetProgress().isVisible(); }));
        EXPECT_TRUE(Config::GetInstance().GetNeedToCreateLabFile());
        EXPECT_EQ(MenuStatusText(window), "");
        juce::WavAudioFormat format;
        // The reader takes over the stream, and the second argument has the stream deleted if the
        // reader cannot be created, so nothing leaks in either case.
        std::unique_ptr<juce::AudioFormatReader> reader(format.createReaderFor(new juce::FileInputStream(wav), true));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->bitsPerSample, c.bits);
        EXPECT_EQ(reader->usesFloatingPointData, c.floating);
        // The exported length must equal the track's own length to the sample.
        EXPECT_EQ(static_cast<juce::uint64>(reader->lengthInSamples), window.Track().GetLengthInSamples());
        EXPECT_TRUE(lab.existsAsFile());
        EXPECT_TRUE(lab.loadFileAsString().contains("pau"));
    }
}

TEST(PluginFileMenu, AnEmptySongGivesOnlyTheWavFailure) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File wav = MenuExportFolder().getChildFile("kept.wav");
    ASSERT_TRUE(wav.replaceWithText("old"));
    // Set to true first, so that the false found below shows that the choice made in the dialog is
    // stored even when the export itself fails.
    Config::GetInstance().SetNeedToCreateLabFile(true);

    // Nothing analysed: no length.
    window.Track().UnloadVoice();
    // Unloading the voice is followed by dropping the known length, so the track reports zero
    // samples, which is the case under test.
    window.Track().ClearAnalysedLengthKnown();
    ASSERT_EQ(window.Track().GetLengthInSamples(), 0u);
    window.Content().ShowWavExportDialog();
    auto* dialog = dynamic_cast<ExportSettingComponent*>(window.Content().GetDialogPanel().GetContent());
    ASSERT_NE(dialog, nullptr);
    dialog->onExport(wav, false, 16);
    EXPECT_EQ(MenuStatusText(window), "Failed to export wav");
    EXPECT_FALSE(Config::GetInstance().GetNeedToCreateLabFile());
    EXPECT_FALSE(window.Content().GetProgress().isVisible());
    // The failure is found before the target is touched, so the old content is still there.
    EXPECT_EQ(wav.loadFileAsString(), "old");
}

TEST(PluginFileMenu, ACancelledWavExportKeepsTheOldFileAndSaysNothing) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File wav = MenuExportFolder().getChildFile("cancelled.wav");
    ASSERT_TRUE(wav.replaceWithText("old"));
    auto& engine = static_cast<FakeSingerEngine&>(window.Track().GetEngine());
    // Keeps the render from finishing by itself, so the overlay and its cancel button can be
    // examined for as long as the test needs.
    engine.holdUntilStopped = true;
    ASSERT_TRUE(window.Content().ExportWav(wav, 24));
    ASSERT_TRUE(window.Content().GetProgress().isVisible());
    EXPECT_EQ(window.Content().GetProgress().GetCancelCommand(), PluginContent::CancelExport);
    // A content opened while the export runs follows it too.
    window.Reopen();
    // Content() now returns the new content, so the overlay is fetched again; the export belongs
    // to the track, which Reopen keeps, and goes on running.
    ASSERT_TRUE(window.Content().GetProgress().isVisible());
    EXPECT_EQ(window.Content().GetProgress().GetMessage(), "Exporting now...");
    window.Click(window.Content().GetProgress().GetCancelButton());
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !window.Content().GetProgress().isVisible(); }));
    EXPECT_EQ(wav.loadFileAsString(), "old");
    // Cancelling is the user's own choice, so no failure text appears.
    EXPECT_EQ(MenuStatusText(window), "");
    // One file matching "cancelled*" is the old one, so no partly written file was left beside it.
    EXPECT_EQ(MenuExportFolder().findChildFiles(juce::File::findFiles, false, "cancelled*").size(), 1);

    // A render that ends short is a failure the user is told of.
    engine.holdUntilStopped = false;
    // The render now ends by itself but 100 short of its full length, which must count as a
    // failure and not as a shorter song.
    engine.shortBy = 100;
    ASSERT_TRUE(window.Content().ExportWav(wav, 16));
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !window.Content().GetProgress().isVisible(); }));
    EXPECT_EQ(MenuStatusText(window), "Failed to export wav");
    EXPECT_EQ(wav.loadFileAsString(), "old");
}

TEST(PluginFileMenu, TheLabelFileIsWrittenOnlyBesideAWavExportThatSucceeded) {
    // The five ways an export can end: finished, refused for an empty song, unable to start
    // because of its target, cancelled by the user, and ended too early by the engine.
    enum class Ending { Written, EmptySong, NotStarted, Cancelled, EndedShort };
    struct Case {
        const char* name;
        Ending ending;
    };
    const Case cases[] = {{"labelled-written", Ending::Written},
                          {"labelled-empty", Ending::EmptySong},
                          {"labelled-folder", Ending::NotStarted},
                          {"labelled-cancelled", Ending::Cancelled},
                          {"labelled-short", Ending::EndedShort}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PluginContentWindow window(MakeStandInPluginTrack());
        auto& engine = static_cast<FakeSingerEngine&>(window.Track().GetEngine());
        const juce::File wav = MenuExportFolder().getChildFile(juce::String(c.name) + ".wav");
        const juce::File lab = wav.withFileExtension(".lab");
        // An earlier run may have left a folder under this name, so a plain delete of a file would
        // not be enough.
        wav.deleteRecursively();
        lab.deleteFile();
        // A folder in the place of the wav file keeps the export from starting.
        if (c.ending == Ending::NotStarted) ASSERT_TRUE(wav.createDirectory());
        if (c.ending == Ending::EmptySong) {
            window.Track().UnloadVoice();
            window.Track().ClearAnalysedLengthKnown();
        }
        engine.holdUntilStopped = c.ending == Ending::Cancelled;
        engine.shortBy = c.ending == Ending::EndedShort ? 100 : 0;
        window.Content().ShowWavExportDialog();
        auto* dialog = dynamic_cast<ExportSettingComponent*>(window.Content().GetDialogPanel().GetContent());
        ASSERT_NE(dialog, nullptr);
        dialog->onExport(wav, true, 16);
        // Even the export that will succeed has no label file at this point, because the label is
        // written after the render has finished.
        EXPECT_FALSE(lab.existsAsFile());
        if (c.ending == Ending::Cancelled) window.Click(window.Content().GetProgress().GetCancelButton());
        // For the endings that never start a render the overlay is not showing, so this wait ends
        // at once.
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return !window.Content().GetProgress().isVisible(); }));
        EXPECT_EQ(lab.existsAsFile(), c.ending == Ending::Written);
        // Success and cancelling leave the status bar empty; the other three endings must each
        // leave a message.
        EXPECT_EQ(MenuStatusText(window).isEmpty(), c.ending == Ending::Written || c.ending == Ending::Cancelled)
            << MenuStatusText(window);
        // The engine's switches go back to normal before the window and its track are destroyed at
        // the end of the round.
        engine.holdUntilStopped = false;
        engine.shortBy = 0;
    }
}

TEST(PluginFileMenu, WhileAnExportOrAFreezeRendersExportIsDisabledAndNoOtherExportStarts) {
    PluginContentWindow window(MakeStandInPluginTrack());
    auto& engine = static_cast<FakeSingerEngine&>(window.Track().GetEngine());
    // With the render held, the first export is certain to be still running when the second one is
    // tried.
    engine.holdUntilStopped = true;
    const juce::File first = MenuExportFolder().getChildFile("running.wav");
    const juce::File second = MenuExportFolder().getChildFile("not-started.wav");
    second.deleteFile();
    ASSERT_TRUE(window.Content().ExportWav(first, 16));
    EXPECT_FALSE(IsEnabled(window.Content(), "Export"));
    EXPECT_FALSE(window.Content().ExportWav(second, 16));
    // The refused export must not take over the overlay: its cancel button still belongs to the
    // first export.
    EXPECT_EQ(window.Content().GetProgress().GetCancelCommand(), PluginContent::CancelExport);
    window.Click(window.Content().GetProgress().GetCancelButton());
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !window.Content().GetProgress().isVisible(); }));
    EXPECT_FALSE(second.exists());
    // Once the cancelled render is over, a newly built menu offers the export again.
    EXPECT_TRUE(IsEnabled(window.Content(), "Export"));

    // The engine is still held, so the freeze stays in progress in the same way and blocks exports
    // by the same rule.
    window.Content().FreezeTrack();
    ASSERT_EQ(window.Track().GetFreezeState(), FreezeState::kFreezing);
    EXPECT_FALSE(IsEnabled(window.Content(), "Export"));
    EXPECT_FALSE(window.Content().ExportWav(second, 16));
    // The overlay still offers the freeze's Cancel.
    EXPECT_EQ(window.Content().GetProgress().GetCancelCommand(), PluginContent::CancelFreeze);
    EXPECT_EQ(window.Content().GetProgress().GetMessage(), "Freezing now...");
    window.Click(window.Content().GetProgress().GetCancelButton());
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return !window.Content().GetProgress().isVisible(); }));
    engine.holdUntilStopped = false;
    // Neither refused attempt may have left a file, so this is checked again at the end.
    EXPECT_FALSE(second.exists());
}

TEST(PluginFileMenu, CheckForUpdateAsksAndSaysWhenUpToDate) {
    PluginContentWindow window(MakeStandInPluginTrack());
    int asked = 0;
    // Stands in for the service: it reports the running version and returns false, meaning that
    // there is nothing newer.
    window.Content().onQueryLatestVersion = [&asked](juce::String& version) {
        ++asked;
        version = "1.19.2.0";
        return false;
    };
    FindEntry(window.Content().BuildFileMenu(), "Check for Update")->action();
    // A manual check (asked off the message thread) tells the user there is nothing newer.
    juce::AlertWindow* told = nullptr;
    // The pointer is set inside the condition, so the wait ends with the alert already at hand.
    ASSERT_TRUE(TestWindow::PumpUntil([&] {
        return (told = dynamic_cast<juce::AlertWindow*>(
                    juce::ModalComponentManager::getInstance()->getModalComponent(0))) != nullptr;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(told->getName(), "Cantelo");
    // The alert is modal and is looked up globally, so it is closed here and given time to go
    // before another test looks for one.
    told->exitModalState(0);
    TestWindow::Pump();
}

TEST(PluginFileMenu, AnExportIsChosenThroughItsSubMenuWithTheMouse) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::File written = MenuExportFolder().getChildFile("clicked.qsp");
    written.deleteFile();
    bool askedToSave = false;
    window.Content().chooseFile = [&](const juce::String&, const juce::File&, const juce::String&, bool save,
                                      std::function<void(const juce::File&)> chosen) {
        askedToSave = save;
        // The answer has no extension, so the file awaited below is clicked.qsp.
        chosen(MenuExportFolder().getChildFile("clicked"));
    };
    juce::Component* qsp = nullptr;
    // The sub-menu can fail to open when the parent menu loses the focus, so the whole path from
    // the menu button is repeated, up to three times.
    for (int attempt = 0; attempt < 3 && qsp == nullptr; ++attempt) {
        juce::Component* exportRow = OpenMenuByMouse(window, "Export");
        ASSERT_NE(exportRow, nullptr) << "the menu did not open";
        PointAt(*exportRow);
        TestWindow::PumpUntil([&] { return (qsp = ComboPopupDriving::FindMenuRow("QSP")) != nullptr; }, 2000);
    }
    ASSERT_NE(qsp, nullptr) << "the Export sub-menu did not open";
    EXPECT_NE(ComboPopupDriving::FindMenuRow("nwmsln"), nullptr);
    // The sub-menu has its own window, so the picture shows its entries without the parent menu.
    juce::Component* subMenu = qsp->getTopLevelComponent();
    SaveScreenshot(subMenu->createComponentSnapshot(subMenu->getLocalBounds(), true, 1.0f), "plugin_export_menu");
    PointAt(*qsp);
    ASSERT_TRUE(ComboPopupDriving::ClickOnScreen(qsp->getScreenBounds().getCentre()));
    // The action runs after the menus have closed, so the written file is the sign that it is
    // done.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return written.existsAsFile(); }));
    EXPECT_TRUE(askedToSave);
    EXPECT_EQ(MenuStatusText(window), "");
    juce::PopupMenu::dismissAllActiveMenus();
    TestWindow::Pump(30);
}

}  // namespace cantelo
