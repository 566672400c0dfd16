/*
 * Runs a real host window through saving, opening and quitting, and checks the title, the current
 * file, the recent files, the modified state and the bytes on disk after each step. ProjectWindow
 * answers the project's prompts from plain fields, so a test sets the answer first, makes the
 * call, and then reads what was counted or collected. Two helpers derive odd project files from
 * saved ones: one changes the version, the other puts a second song track into the project. The
 * marks question is not a prompt but a real dialog, so those tests click its buttons and run the
 * message loop.
 */
#include <gtest/gtest.h>

#include "app/document/TempoTrack.h"
#include "app/common/AtomicFile.h"
#include "app/host/MusicalSymbolMergeComponent.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/host/tests/HostWindowFixture.h"
#include "app/common/tests/FullDisk.h"
#include "app/hostfiles/tests/ReadOnlyFolder.h"
#include "app/widgets/tests/DialogTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

using namespace HostTesting;

namespace {

juce::File ProjectsFolder() {
    return ScratchFolder("projects");
}

// The host window with its questions answered by the test.
struct ProjectWindow : HostWindow {
    // The handlers hold a pointer to this object and read its fields when called. A test can
    // therefore change saveChoice or answer between two calls, but the object must stay at its
    // address while the project can still ask.
    ProjectWindow() {
        HostProject::Prompts& prompts = Project().GetPrompts();
        prompts.chooseSaveFile = [this](const juce::File&) { return saveChoice; };
        prompts.chooseOpenFile = [this] { return openChoice; };
        prompts.askToSave = [this] {
            ++questions;
            return answer;
        };
        // The continuation is kept and not run, which leaves the warning open: a test can check
        // that nothing was applied yet and then call pendingWarning() to close it.
        prompts.warnNewerVersion = [this](const juce::String& text, std::function<void()> then) {
            warnings.add(text);
            pendingWarning = std::move(then);
        };
        prompts.showFailure = [this](const juce::String& text) { failures.add(text); };
    }

    HostProject& Project() { return Main().GetProject(); }
    juce::String Title() const { return window->getName(); }

    // An undoable edit of the host's own, a moment after the last one, so that the save
    // stamps of the undo history differ.
    void Rename(const juce::String& name) {
        juce::Thread::sleep(3);
        // JUCE gathers actions into the current transaction until a new one begins. Without this,
        // one undo() could take back two renames.
        Controller().GetUndoManager().beginNewTransaction();
        Controller().SetTrackName(0, name);
        // Separates the edit from what follows it, such as a save on the next line; the wait above
        // only separates it from what came before.
        juce::Thread::sleep(3);
    }

    // Asks the controller and not the project tree, so it shows what was really applied to the
    // tracks.
    juce::String FirstTrackName() {
        TrackInfo info;
        Controller().GetTrackInfo(0, info);
        return info.name;
    }

    juce::File saveChoice, openChoice;
    // With Cancel as the start value, a question that a test did not expect stops the quit instead
    // of passing unseen.
    HostProject::Prompts::Answer answer = HostProject::Prompts::Cancel;
    int questions = 0;
    juce::StringArray warnings, failures;
    // Holds the latest warning only. Tests clear it before opening a file, so that one left from
    // an earlier case cannot pass for a new one.
    std::function<void()> pendingWarning;
};

// A file that cannot be read gives an empty block, not an error.
juce::MemoryBlock BytesOf(const juce::File& file) {
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}

// A copy of a saved project with the saving version changed (or removed when empty).
juce::File WithVersion(const juce::File& saved, const juce::String& version, bool keepProperty = true) {
    // ValueTree objects share their data, so the edit is made on a copy.
    juce::ValueTree tree = ProjectFile::Read(saved).tree.createCopy();
    // keepProperty decides on the removal, not an empty version: an empty version with
    // keepProperty set writes the property with empty text, which is a case of its own.
    if (keepProperty)
        tree.setProperty(ProjectFile::kVersionProperty, version, nullptr);
    else
        tree.removeProperty(ProjectFile::kVersionProperty, nullptr);
    // Each case gets its own file beside the saved one: "1.19.2" gives version-1.19.2.nwsln, an
    // empty version gives version-.nwsln and a removed property gives version-none.nwsln.
    const juce::File file = saved.getSiblingFile("version-" + (keepProperty ? version : "none") + ".nwsln");
    ProjectFile::WriteTreeAtomically(file, tree);
    return file;
}

}  // namespace

TEST(HostProject, SaveOpenSaveGivesIdenticalBytes) {
    ProjectWindow host;
    // Chosen without an extension: the save has to add .nwsln, and the title has to leave it out
    // again.
    host.saveChoice = ProjectsFolder().getChildFile("first");
    ASSERT_TRUE(host.Project().SaveProject(false));  // never saved: the chooser is asked even unedited
    const juce::File first = ProjectsFolder().getChildFile("first.nwsln");
    ASSERT_TRUE(first.existsAsFile());
    EXPECT_EQ(host.Title(), "first - Cantelo");

    // Opening the file puts its contents through reading and applying, so the second save is
    // written from the applied project.
    host.Project().OpenProjectFile(first.getFullPathName());
    EXPECT_TRUE(host.Project().SaveProject(false));  // nothing changed: nothing written
    host.saveChoice = ProjectsFolder().getChildFile("second.nwsln");
    // Passing true asks for a file even though the project has one; passing false writes to the
    // project's own file once it has one.
    ASSERT_TRUE(host.Project().SaveProject(true));
    // Equal bytes also mean that neither the file's name nor the time of the save may end up in
    // the file.
    EXPECT_EQ(BytesOf(first), BytesOf(host.saveChoice));
    EXPECT_EQ(host.Title(), "second - Cantelo");
    EXPECT_TRUE(AtomicFile::FindLeftoverTemporaries(first).isEmpty());
}

// Modified has to follow the position in the undo history, not a flag that edits set. The history
// here is "one", save, "two", so the project is unmodified just between the two renames, whether
// undo or redo leads there.
TEST(HostProject, ModifiedFollowsEditsSavesUndoAndRedo) {
    ProjectWindow host;
    host.saveChoice = ProjectsFolder().getChildFile("modified.nwsln");
    juce::UndoManager& undo = host.Controller().GetUndoManager();
    // With an empty history the two renames are the only steps, so the second undo() lands before
    // the save.
    undo.clearUndoHistory();
    EXPECT_FALSE(host.Project().IsProjectModified()) << "a new project";
    host.Rename("one");
    EXPECT_TRUE(host.Project().IsProjectModified()) << "edited";
    ASSERT_TRUE(host.Project().SaveProject(false));
    EXPECT_FALSE(host.Project().IsProjectModified()) << "saved";
    host.Rename("two");
    EXPECT_TRUE(host.Project().IsProjectModified()) << "edited after the save";
    undo.undo();
    EXPECT_FALSE(host.Project().IsProjectModified()) << "undone back to the save";
    undo.undo();
    EXPECT_TRUE(host.Project().IsProjectModified()) << "undone past the save";
    undo.redo();
    EXPECT_FALSE(host.Project().IsProjectModified()) << "redone to the save";
    undo.redo();
    EXPECT_TRUE(host.Project().IsProjectModified()) << "redone past the save";
}

TEST(HostProject, TheSaveQuestionIsAskedOnlyForChanges) {
    ProjectWindow host;
    host.Controller().GetUndoManager().clearUndoHistory();
    EXPECT_TRUE(host.window->MayQuit());
    EXPECT_EQ(host.questions, 0);
    host.Rename("changed");
    host.answer = HostProject::Prompts::Cancel;
    EXPECT_FALSE(host.window->MayQuit());
    host.answer = HostProject::Prompts::No;
    EXPECT_TRUE(host.window->MayQuit());
    // One question each for Cancel and No; the first MayQuit(), with nothing changed, added none.
    EXPECT_EQ(host.questions, 2);
}

TEST(HostProject, AFailedSaveOnQuitKeepsTheProgramRunning) {
    ProjectWindow host;
    const juce::File folder = ProjectsFolder().getChildFile("read-only");
    folder.createDirectory();
    host.saveChoice = folder.getChildFile("locked.nwsln");
    // Gives the project a file of its own while the folder is still writable, so the save on
    // quitting goes there without the chooser.
    ASSERT_TRUE(host.Project().SaveProject(false));
    const juce::MemoryBlock before = BytesOf(host.saveChoice);
    const juce::int64 stamp = host.Project().GetSavedStamp();
    host.Rename("unsaved");
    {
        const ReadOnlyFolder locked(folder);
        // Some users, such as root, can write in spite of the folder's permissions. The save would
        // then succeed and the test would prove nothing.
        if (!locked.Locked()) GTEST_SKIP() << "the folder stays writable for this user";
        host.answer = HostProject::Prompts::Yes;
        EXPECT_FALSE(host.window->MayQuit());
    }
    EXPECT_EQ(host.failures, juce::StringArray(ProjectFile::kSaveFailedMessage));
    // A failed save must not move the save point, or the edit would count as saved and the next
    // quit would drop it without asking.
    EXPECT_EQ(host.Project().GetSavedStamp(), stamp);
    EXPECT_EQ(host.Title(), "locked - Cantelo");
    EXPECT_EQ(BytesOf(host.saveChoice), before);
    EXPECT_TRUE(host.Project().IsProjectModified());
}

TEST(HostProject, AFailedSaveAsKeepsTheProjectOnItsOwnFile) {
    ProjectWindow host;
    const juce::File own = ProjectsFolder().getChildFile("own.nwsln");
    // Removes what an earlier run may have left, so that the file can only come from the save
    // below.
    own.deleteFile();
    host.saveChoice = own;
    ASSERT_TRUE(host.Project().SaveProject(false));
    host.Rename("renamed");

    // A folder that is not there: the save cannot be written.
    const juce::File nowhere = ProjectsFolder().getChildFile("no-such-folder").getChildFile("elsewhere.nwsln");
    host.saveChoice = nowhere;
    EXPECT_FALSE(host.Project().SaveProject(true));
    EXPECT_EQ(host.failures, juce::StringArray(ProjectFile::kSaveFailedMessage));
    // The save does not create the missing folder either.
    EXPECT_FALSE(nowhere.exists());
    // The project moves to the chosen file only once the write has succeeded; otherwise later
    // plain saves would keep aiming at a folder that is not there.
    EXPECT_EQ(host.Project().GetCurrentFile(), own);
    EXPECT_EQ(host.Title(), "own - Cantelo");
    EXPECT_FALSE(host.Project().GetRecentFiles().getAllFilenames().contains(nowhere.getFullPathName()));

    // The next plain save goes to the project's own file without asking for one.
    host.saveChoice = juce::File();
    ASSERT_TRUE(host.Project().SaveProject(false));
    // isEquivalentTo compares contents. The tree read back is a different object, so ==, which
    // compares identity, would be false here.
    EXPECT_TRUE(ProjectFile::Read(own).tree.isEquivalentTo(host.Project().GetLastState()));
    EXPECT_FALSE(host.Project().IsProjectModified());
}

TEST(HostProject, ANewerFileOpensAfterTheWarning) {
    ProjectWindow host;
    host.saveChoice = ProjectsFolder().getChildFile("versions.nwsln");
    host.Rename("Saved Singer");
    ASSERT_TRUE(host.Project().SaveProject(false));
    // More parts behind 1.19.2 do not make a version newer, as 1.19.2.0.5 shows. An empty version
    // text brings the warning, while a file with no version property opens without one.
    const struct {
        const char* version;
        bool property, warned;
    } cases[] = {{"1.20.0.0", true, true},
                 {"1.19.2", true, false},
                 {"1.19.2.0.5", true, false},
                 {"", true, true},
                 {"", false, false}};
    for (const auto& c : cases) {
        // Clears the singer that the previous case loaded, so the name found below must come from
        // this case's file.
        host.Project().NewProject();
        ASSERT_NE(host.FirstTrackName(), "Saved Singer");
        host.warnings.clear();
        host.pendingWarning = nullptr;
        const juce::File file = WithVersion(host.saveChoice, c.version, c.property);
        host.Project().OpenProjectFile(file.getFullPathName());
        EXPECT_EQ(host.warnings.size(), c.warned ? 1 : 0) << c.version;
        if (c.warned) {
            // The warning quotes the version in brackets exactly as the file has it, so the empty
            // version has to show up as "()".
            EXPECT_TRUE(host.warnings[0].contains(juce::String("(") + c.version + ")")) << host.warnings[0];
            EXPECT_NE(host.FirstTrackName(), "Saved Singer") << "applied before the warning closed";
            host.pendingWarning();
        }
        EXPECT_EQ(host.FirstTrackName(), "Saved Singer") << c.version;
        EXPECT_EQ(host.Title(), file.getFileNameWithoutExtension() + " - Cantelo");
        // Opening leaves nothing to undo, so the user cannot step back from the opened project
        // into the one before it.
        EXPECT_FALSE(host.Controller().GetUndoManager().canUndo());
    }
}

TEST(HostProject, ADamagedOrForeignFileIsReportedAndChangesNothing) {
    ProjectWindow host;
    host.saveChoice = ProjectsFolder().getChildFile("kept.nwsln");
    ASSERT_TRUE(host.Project().SaveProject(false));
    // An edit made after the save, so that a failed open which reloaded or reset the project would
    // show in the track name.
    host.Rename("Before");
    const juce::File damaged = ProjectsFolder().getChildFile("damaged.nwsln");
    damaged.replaceWithText("no tree here");
    const juce::File foreign = ProjectsFolder().getChildFile("foreign.nwsln");
    // A well-formed tree of another type: it can be read, so it has to be refused for its type,
    // unlike the damaged file above.
    ProjectFile::WriteTreeAtomically(foreign, juce::ValueTree("Song"));
    for (const juce::File& file : {damaged, foreign}) {
        host.Project().OpenProjectFile(file.getFullPathName());
        EXPECT_EQ(host.FirstTrackName(), "Before");
        EXPECT_EQ(host.Project().GetCurrentFile(), host.saveChoice);
        EXPECT_EQ(host.Title(), "kept - Cantelo");
        EXPECT_FALSE(host.Project().GetRecentFiles().getAllFilenames().contains(file.getFullPathName()));
    }
    EXPECT_EQ(host.failures, juce::StringArray({ProjectFile::kOpenFailedMessage, ProjectFile::kOpenFailedMessage}));

    host.failures.clear();
    // A missing file, a folder and a path with another extension. withFileExtension only changes
    // the path, so no damaged.txt is written here.
    for (const juce::String& path : {ProjectsFolder().getChildFile("missing.nwsln").getFullPathName(),
                                     ProjectsFolder().getFullPathName(), damaged.withFileExtension("txt").getFullPathName()})
        host.Project().OpenProjectFile(path);
    EXPECT_TRUE(host.failures.isEmpty()) << "nothing is reported for what is not a project file";
    EXPECT_EQ(host.FirstTrackName(), "Before");
}

TEST(HostProject, TheTitleAndTheRecentFilesFollowOpenedProjects) {
    ProjectWindow host;
    // Only the last extension may be cut from the title, which leaves "a.b" and not "a".
    host.saveChoice = ProjectsFolder().getChildFile("a.b.nwsln");
    ASSERT_TRUE(host.Project().SaveProject(true));
    EXPECT_EQ(host.Title(), "a.b - Cantelo");
    // Drops the entry that the save may have added, so the list holds just the files opened below.
    host.Project().GetRecentFiles().clear();
    for (int i = 0; i < 12; ++i) {
        const juce::File copy = ProjectsFolder().getChildFile("recent" + juce::String(i) + ".nwsln");
        host.saveChoice.copyFileTo(copy);
        host.Project().OpenProjectFile(copy.getFullPathName());
    }
    const juce::StringArray recent = host.Project().GetRecentFiles().getAllFilenames();
    ASSERT_EQ(recent.size(), HostProject::kMaxRecentFiles);
    // The newest file comes first, so index i holds recent(11 - i): index 0 is recent11, index 9
    // is recent2, and recent0 and recent1 have dropped off the end.
    EXPECT_TRUE(recent[0].endsWith("recent11.nwsln"));
    EXPECT_TRUE(recent[9].endsWith("recent2.nwsln"));
    EXPECT_EQ(host.Title(), "recent11 - Cantelo");
    host.Project().NewProject();
    EXPECT_EQ(host.Title(), "(New Project) - Cantelo");
    EXPECT_EQ(host.Project().GetCurrentFile(), juce::File());
}

TEST(HostProject, ADamagedSongTrackIsNamedToTheUser) {
    ProjectWindow host;
    host.saveChoice = ProjectsFolder().getChildFile("damaged-track.nwsln");
    host.Rename("Broken Singer");
    ASSERT_TRUE(host.Project().SaveProject(true));
    juce::ValueTree tree = ProjectFile::Read(host.saveChoice).tree.createCopy();
    // Replaces the song track's own data with 7 bytes it cannot load. The track's name and the
    // rest of the tree stay as saved, so the message can still name the track.
    tree.getChildWithName("Tracks").getChild(0).setProperty("PluginData", juce::MemoryBlock("damaged", 7), nullptr);
    ASSERT_TRUE(ProjectFile::WriteTreeAtomically(host.saveChoice, tree));
    host.Project().OpenProjectFile(host.saveChoice.getFullPathName());
    Pump(50);
    juce::AlertWindow* box = nullptr;
    // This message does not come through the prompts, so the test looks for an alert window among
    // the desktop's components.
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Desktop::getInstance().getComponent(i))) box = alert;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->getDescription().contains("\"Broken Singer\"")) << box->getDescription();
    box->exitModalState(0);
    // Leaving the modal state is finished by the message loop, so the box is given time to go
    // before the host window does.
    Pump(50);
}

namespace {

// Reads the tempo at position 0, the one the tests change with Replace(0, ...), so it tells whose
// marks were taken.
double ProjectTempo(AudioController& controller) {
    double tempo = 0.0;
    controller.GetTempoTrack().GetTempoAt(0, tempo);
    return tempo;
}

// A project file whose Tracks hold the song track of first, then the song track of second.
juce::File TwoSongTracks(const juce::File& first, const juce::File& second, const juce::String& name) {
    juce::ValueTree tree = ProjectFile::Read(first).tree.createCopy();
    const juce::ValueTree other = ProjectFile::Read(second).tree;
    // A ValueTree can have only one parent, hence the copy. Index 1 puts the track right behind
    // the first file's song track and ahead of any others.
    tree.getChildWithName("Tracks").addChild(other.getChildWithName("Tracks").getChild(0).createCopy(), 1, nullptr);
    const juce::File file = ProjectsFolder().getChildFile(name);
    ProjectFile::WriteTreeAtomically(file, tree);
    return file;
}

}  // namespace

TEST(HostProject, SongTracksWhoseMarksDifferAskWhoseToTakeAndCancelKeepsTheOpenProject) {
    ProjectWindow host;
    // A demo song arriving later could change the names, tempo and track count that are compared
    // below.
    ASSERT_TRUE(PumpUntil([&] { return !host.Main().IsDemoSongPending(); }));
    AudioController& controller = host.Controller();
    const double defaultTempo = ProjectTempo(controller);
    host.saveChoice = ProjectsFolder().getChildFile("steady.nwsln");
    host.Rename("Steady");
    ASSERT_TRUE(host.Project().SaveProject(true));
    const juce::File steady = host.saveChoice;
    // Half the tempo makes the marks differ: if the default were 120, the "Slow" file would hold
    // 60 and the "Steady" file 120.
    ASSERT_TRUE(controller.GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, defaultTempo / 2), nullptr));
    host.Rename("Slow");
    host.saveChoice = ProjectsFolder().getChildFile("slow.nwsln");
    ASSERT_TRUE(host.Project().SaveProject(true));
    const juce::File differing = TwoSongTracks(steady, host.saveChoice, "differing.nwsln");
    // The same track twice, so the marks agree and no question is due.
    const juce::File agreeing = TwoSongTracks(steady, steady, "agreeing.nwsln");

    host.Project().OpenProjectFile(steady.getFullPathName());
    ASSERT_EQ(host.Title(), "steady - Cantelo");
    const int tracksBefore = controller.GetTrackCount();
    const juce::ValueTree stateBefore = host.Project().GetLastState();

    // Cancel: the open project, its title, file, tree and recent files stay.
    host.Project().OpenProjectFile(differing.getFullPathName());
    auto* merge = DialogTesting::ContentOfShownDialog<MusicalSymbolMergeComponent>();
    ASSERT_NE(merge, nullptr);
    ASSERT_EQ(merge->GetNumTrackButtons(), 2);
    EXPECT_EQ(merge->GetTrackButton(0).getButtonText(), "Steady");
    EXPECT_EQ(merge->GetTrackButton(1).getButtonText(), "Slow");
    EXPECT_EQ(merge->getWidth(), 500);
    EXPECT_EQ(merge->GetPreview().GetScore(), merge->GetScore(0)) << "the first track previewed";
    EXPECT_EQ(controller.GetTrackCount(), tracksBefore) << "nothing applied while the question is open";
    SaveScreenshot(DialogTesting::SnapshotOfWindow(*DialogTesting::ShownDialog()), "host_project_marks_merge");
    // The click goes through the window's peer, the way real mouse input arrives, and not straight
    // to the button's handler.
    DialogTesting::ClickThroughPeer(merge->GetCancelButton());
    ASSERT_TRUE(DialogTesting::DialogGone());
    Pump(50);
    EXPECT_EQ(host.Title(), "steady - Cantelo");
    EXPECT_EQ(host.Project().GetCurrentFile(), steady);
    // Here == is meant: it compares identity, so a cancelled open must leave the very same tree in
    // place and not an equal copy.
    EXPECT_TRUE(host.Project().GetLastState() == stateBefore);
    EXPECT_EQ(controller.GetTrackCount(), tracksBefore);
    EXPECT_EQ(host.FirstTrackName(), "Steady");
    EXPECT_EQ(ProjectTempo(controller), defaultTempo);
    EXPECT_FALSE(host.Project().GetRecentFiles().getAllFilenames().contains(differing.getFullPathName()));
    host.Project().SaveProject(false);
    // The refused file has one song track more than the open project. Had the save gone there, the
    // count would have dropped to tracksBefore.
    EXPECT_EQ(ProjectFile::Read(differing).tree.getChildWithName("Tracks").getNumChildren(), tracksBefore + 1)
        << "a later save does not write into the refused file";

    // Picking the second track takes its marks.
    host.Project().OpenProjectFile(differing.getFullPathName());
    merge = DialogTesting::ContentOfShownDialog<MusicalSymbolMergeComponent>();
    ASSERT_NE(merge, nullptr);
    DialogTesting::ClickThroughPeer(merge->GetTrackButton(1));
    EXPECT_EQ(merge->GetPreview().GetScore(), merge->GetScore(1));
    DialogTesting::ClickThroughPeer(merge->GetOkButton());
    ASSERT_TRUE(DialogTesting::DialogGone());
    // The file is applied through the message loop and may come after the dialog has gone, so the
    // test waits for the title before it checks the rest.
    ASSERT_TRUE(PumpUntil([&] { return host.Title() == "differing - Cantelo"; }));
    EXPECT_EQ(controller.GetTrackCount(), tracksBefore + 1);
    EXPECT_EQ(ProjectTempo(controller), defaultTempo / 2);
    EXPECT_EQ(host.Project().GetCurrentFile(), differing);
    EXPECT_FALSE(controller.GetUndoManager().canUndo());

    // Tracks that agree open at once.
    host.Project().OpenProjectFile(agreeing.getFullPathName());
    // Gives a dialog time to appear, since its absence cannot be waited for.
    Pump(100);
    EXPECT_EQ(DialogTesting::ShownDialog(), nullptr);
    EXPECT_EQ(host.Title(), "agreeing - Cantelo");
    // Both tracks came from the "Steady" file, so the tempo goes back from the half taken above to
    // the default.
    EXPECT_EQ(ProjectTempo(controller), defaultTempo);
}

TEST(HostProject, SavingWhileAnOpenedFileWaitsOnAQuestionWritesTheOpenProjectToItsOwnFile) {
    ProjectWindow host;
    ASSERT_TRUE(PumpUntil([&] { return !host.Main().IsDemoSongPending(); }));
    AudioController& controller = host.Controller();
    host.saveChoice = ProjectsFolder().getChildFile("held.nwsln");
    host.Rename("Held");
    ASSERT_TRUE(host.Project().SaveProject(true));
    const juce::File held = host.saveChoice;
    ASSERT_TRUE(controller.GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, ProjectTempo(controller) / 2), nullptr));
    host.saveChoice = ProjectsFolder().getChildFile("held-slow.nwsln");
    ASSERT_TRUE(host.Project().SaveProject(true));
    const juce::File differing = TwoSongTracks(held, host.saveChoice, "held-differing.nwsln");
    const juce::File newer = WithVersion(held, "9.0.0.0");

    // Each round opens the held project again, so neither depends on how the other ended: the
    // first refuses the waiting file, the second accepts it.
    for (const bool marksQuestion : {true, false}) {
        SCOPED_TRACE(marksQuestion ? "marks question" : "newer-version warning");
        host.Project().OpenProjectFile(held.getFullPathName());
        // The first round saves "Edited" into the held file. Using the same name again could find
        // that old text below, even if the second save wrote nothing.
        host.Rename(marksQuestion ? "Edited" : "Edited again");
        ASSERT_TRUE(host.Project().IsProjectModified());
        const juce::File opening = marksQuestion ? differing : newer;
        // Taken before the open, so the comparison covers both the opening and the save made while
        // the question is up.
        const juce::MemoryBlock openingBytes = BytesOf(opening);
        host.pendingWarning = nullptr;
        host.Project().OpenProjectFile(opening.getFullPathName());
        if (marksQuestion)
            ASSERT_NE(DialogTesting::ContentOfShownDialog<MusicalSymbolMergeComponent>(), nullptr);
        else
            ASSERT_TRUE(host.pendingWarning != nullptr);
        EXPECT_EQ(host.Project().GetCurrentFile(), held);
        EXPECT_EQ(host.Title(), "held - Cantelo");

        // Quitting now and saving keeps the file being opened as it was.
        host.answer = HostProject::Prompts::Yes;
        // With Yes as the answer this saves at once, at the moment when two files are in play: the
        // open project's and the one still waiting.
        EXPECT_TRUE(host.Project().ConfirmSaveBeforeQuit());
        EXPECT_TRUE(BytesOf(opening) == openingBytes);
        EXPECT_TRUE(ProjectFile::Read(held).tree.toXmlString().contains(host.FirstTrackName()))
            << "the open project went to its own file";
        EXPECT_FALSE(host.Project().IsProjectModified());

        if (marksQuestion) {
            DialogTesting::ClickThroughPeer(
                DialogTesting::ContentOfShownDialog<MusicalSymbolMergeComponent>()->GetCancelButton());
            ASSERT_TRUE(DialogTesting::DialogGone());
        } else {
            // The save in between must not lose the waiting file: once the warning closes, it
            // becomes the current file and enters the recent files.
            host.pendingWarning();
            EXPECT_EQ(host.Project().GetCurrentFile(), newer);
            EXPECT_TRUE(host.Project().GetRecentFiles().getAllFilenames().contains(newer.getFullPathName()));
        }
    }
}

TEST(HostProject, TheMarksQuestionGoesWithTheWindow) {
    juce::File differing;
    {
        // Held by pointer so that the window can be destroyed in mid-test, while its question is
        // still open.
        auto host = std::make_unique<ProjectWindow>();
        ASSERT_TRUE(PumpUntil([&] { return !host->Main().IsDemoSongPending(); }));
        host->saveChoice = ProjectsFolder().getChildFile("quick.nwsln");
        ASSERT_TRUE(host->Project().SaveProject(true));
        const juce::File quick = host->saveChoice;
        double tempo = 0.0;
        host->Controller().GetTempoTrack().GetTempoAt(0, tempo);
        // Any difference in tempo is enough to bring up the question; a tempo of 120 would become
        // 130.
        ASSERT_TRUE(host->Controller().GetTempoTrack().Replace(0, TempoTrack::MakeEvent(0, tempo + 10), nullptr));
        host->saveChoice = ProjectsFolder().getChildFile("quicker.nwsln");
        ASSERT_TRUE(host->Project().SaveProject(true));
        differing = TwoSongTracks(quick, host->saveChoice, "quick-differing.nwsln");
        host->Project().OpenProjectFile(differing.getFullPathName());
        ASSERT_NE(DialogTesting::ContentOfShownDialog<MusicalSymbolMergeComponent>(), nullptr);
        host.reset();
    }
    EXPECT_TRUE(DialogTesting::DialogGone()) << "no question left over a window that has gone";
    // Runs what the closed dialog may still have queued, so that a callback reaching for the
    // destroyed window would show up within this test.
    Pump(100);
}

TEST(HostProject, ASaveThatDoesNotFitTheDiskKeepsTheOldFileAndSaysSo) {
    // Declared before the window, so it is destroyed after it and the disk outlasts the project
    // saved there.
    FullDisk disk;
    ASSERT_TRUE(disk.Ready());
    ProjectWindow host;
    host.saveChoice = disk.folder.getChildFile("small disk.nwsln");
    ASSERT_TRUE(host.Project().SaveProject(false));
    const juce::MemoryBlock saved = BytesOf(host.saveChoice);
    host.Rename("renamed on a full disk");
    // Only now, because the first save needs room for the file that the failed one must leave
    // alone.
    disk.Fill(0);
    EXPECT_FALSE(host.Project().SaveProject(false));
    disk.LiftLimit();
    EXPECT_EQ(host.failures, juce::StringArray("Failed to save project."));
    EXPECT_EQ(BytesOf(host.saveChoice), saved);
    // The one file is the project itself; the failed save must not leave a partly written
    // temporary beside it.
    EXPECT_EQ(disk.CountFiles(), 1);
    EXPECT_TRUE(host.Project().IsProjectModified()) << "the edit is still unsaved";
}

}  // namespace cantelo
