/*
 * Checks the rules for project files: how a save target and window title are formed, when a
 * project counts as modified, which saving versions bring a warning, and how files are written and
 * read. Most tests run a table of cases against one static function and name the failing case in
 * the message. Those that touch the disk share one folder per process and use SmallProject trees,
 * whose marker tells an old save from a new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <unistd.h>

#include "app/common/AtomicFile.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/hostfiles/tests/ReadOnlyFolder.h"

namespace cantelo {

namespace {

// Named for this process, as another checkout's tests may run meanwhile, and removed
// when it ends.
juce::File ProjectFileFolder() {
    // The static object lives until the process ends, and its destructor then removes the folder.
    // The folder is created again on each call, which does nothing when it is there.
    static const struct ProcessFolder {
        ~ProcessFolder() { file.deleteRecursively(); }
        juce::File file;
    } folder{juce::File::getSpecialLocation(juce::File::tempDirectory)
                 .getChildFile("cantelo-project-file-" + juce::String(static_cast<int>(getpid())))};
    folder.file.createDirectory();
    return folder.file;
}

juce::ValueTree SmallProject(const juce::String& marker) {
    juce::ValueTree root(ProjectFile::kRootType);
    root.setProperty(ProjectFile::kVersionProperty, "1.19.2.0", nullptr);
    root.setProperty("Marker", marker, nullptr);
    root.appendChild(juce::ValueTree("Tracks"), nullptr);
    return root;
}

}  // namespace

// Unlike the WAV export dialog, this comparison heeds case: "mix.NWSLN" gets a second extension.
TEST(ProjectFile, SaveAsAppendsTheExtensionUnlessTheNameEndsInItExactly) {
    const juce::File folder = ProjectFileFolder();
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"mix", "mix.nwsln"},
                 {"mix.nwsln", "mix.nwsln"},
                 {"mix.NWSLN", "mix.NWSLN.nwsln"},
                 {"song.txt", "song.txt.nwsln"},
                 {"a.b", "a.b.nwsln"}};
    for (const auto& c : cases)
        EXPECT_EQ(ProjectFile::SaveAsTarget(folder.getChildFile(c.chosen)), folder.getChildFile(c.written)) << c.chosen;
}

TEST(ProjectFile, TheExtensionCountsOnlyAfterTheLastSeparatorAndExactly) {
    EXPECT_TRUE(ProjectFile::HasProjectExtension("/songs/a.b.nwsln"));
    EXPECT_FALSE(ProjectFile::HasProjectExtension("/songs/a.NWSLN"));
    // The extension belongs to the folder here, not to the file, so a search of the whole path
    // would be wrong.
    EXPECT_FALSE(ProjectFile::HasProjectExtension("/songs.nwsln/a"));
    EXPECT_FALSE(ProjectFile::HasProjectExtension("/songs/a.nwsln.bak"));
}

TEST(ProjectFile, TheTitleIsTheNameWithoutItsExtension) {
    // Just the last extension goes, so the dot inside "a.b" stays.
    EXPECT_EQ(ProjectFile::WindowTitle(ProjectFileFolder().getChildFile("a.b.nwsln")), "a.b - Cantelo");
    EXPECT_EQ(ProjectFile::WindowTitle(juce::File()), "(New Project) - Cantelo");
}

// The numbers are times: the last save, the newest step that can be undone and the next one that
// can be redone. With 200, 100 and 150 the undone step was made before the save, so the file holds
// it and the project does not: modified. With a redo time of 250 the step came after the save, and
// the two agree.
TEST(ProjectFile, ModifiedFollowsTheSaveStampAgainstTheUndoHistory) {
    const struct {
        const char* what;
        juce::int64 saved, undo, redo;
        bool modified;
    } cases[] = {
        {"new or opened, nothing done", 0, 0, 500, false},
        {"edited after opening", 0, 100, 500, true},
        {"saved after the last edit", 200, 100, 500, false},
        {"saved, then edited", 200, 300, 500, true},
        {"saved, then undone past the save", 200, 100, 150, true},
        {"undone past the save, redone to it", 200, 100, 250, false},
        {"saved in the edit's millisecond", 100, 100, 500, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectFile::IsModified(c.saved, c.undo, c.redo), c.modified) << c.what;
}

// Numbers are compared part by part, with the border between 1.19.2 and 1.19.2.1. A missing fourth
// part counts as 0, a fifth is ignored, and an empty version counts as newer.
TEST(ProjectFile, OnlyANewerSavingVersionIsWarnedAbout) {
    const struct {
        const char* version;
        bool newer;
    } cases[] = {{"1.20.0.0", true}, {"1.19.2", false}, {"1.19.2.0.5", false}, {"1.19.1.9", false},
                 {"", true},         {"2", true},       {"1.19.2.1", true}};
    for (const auto& c : cases) EXPECT_EQ(ProjectFile::IsSavedByNewerVersion(c.version), c.newer) << c.version;
}

// NaN, the infinities and 1e300 all read as empty text, which the test above shows to count as
// newer, so such a file is warned about.
TEST(ProjectFile, TheSavingVersionReadsAsTextAndANumberThatIsNoneGivesNone) {
    const struct {
        juce::var version;
        const char* text;
    } cases[] = {{"1.19.2.0", "1.19.2.0"}, {2, "2"}, {2.5, "2.5"}, {std::nan(""), ""}, {juce::var(), ""},
                 {std::numeric_limits<double>::infinity(), ""}, {-std::numeric_limits<double>::infinity(), ""},
                 {1e300, ""}};
    for (const auto& c : cases) {
        juce::ValueTree root(ProjectFile::kRootType);
        // A void value leaves the property out altogether, which tests a project without a
        // version.
        if (!c.version.isVoid()) root.setProperty(ProjectFile::kVersionProperty, c.version, nullptr);
        EXPECT_EQ(ProjectFile::SavedVersionOf(root), juce::String(c.text)) << c.text;
    }
}

TEST(ProjectFile, AWrittenProjectReadsBackEqual) {
    const juce::File file = ProjectFileFolder().getChildFile("round.nwsln");
    ASSERT_TRUE(ProjectFile::WriteTreeAtomically(file, SmallProject("one")));
    const ValueTreeReadResult read = ProjectFile::Read(file);
    ASSERT_TRUE(read.Succeeded()) << read.error;
    // Compares contents, since the tree read back is a different object from the one written.
    EXPECT_TRUE(read.tree.isEquivalentTo(SmallProject("one")));
}

TEST(ProjectFile, DamagedOrForeignBytesAreRefused) {
    juce::MemoryOutputStream foreign;
    juce::ValueTree("Song").writeToStream(foreign);
    juce::MemoryOutputStream whole;
    SmallProject("x").writeToStream(whole);
    const auto* wholeBytes = static_cast<const char*>(whole.getData());
    const struct {
        const char* what;
        // Holds its own length, as a serialised tree contains zero bytes at which a plain
        // character pointer would end.
        std::string bytes;
    } cases[] = {
        {"empty", {}},
        {"text", "not a project"},
        {"another tree", std::string(static_cast<const char*>(foreign.getData()), foreign.getDataSize())},
        {"cut short", std::string(wholeBytes, whole.getDataSize() / 2)},
    };
    for (const auto& c : cases) {
        const ValueTreeReadResult read = ProjectFile::ReadBytes(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(read.Succeeded()) << c.what;
        // A refused read must also hand back an invalid tree; this covers "Song", which is well
        // formed but has the wrong root type.
        EXPECT_FALSE(read.tree.isValid()) << c.what;
    }
}

TEST(ProjectFile, ASaveRemovesTheTemporaryFilesOfAnInterruptedOne) {
    const juce::File file = ProjectFileFolder().getChildFile("interrupted.nwsln");
    const juce::File leftover = file.getSiblingFile(".interrupted.nwsln-1234.saving");
    const juce::File otherProjects = file.getSiblingFile(".other.nwsln-1234.saving");
    leftover.replaceWithText("half");
    otherProjects.replaceWithText("half");
    ASSERT_TRUE(ProjectFile::WriteTreeAtomically(file, SmallProject("two")));
    EXPECT_FALSE(leftover.exists());
    // The temporary name contains the project's file name, and only matching ones go. Another
    // project's file may belong to a save that is still running.
    EXPECT_TRUE(otherProjects.exists());
    EXPECT_TRUE(AtomicFile::FindLeftoverTemporaries(file).isEmpty());
    otherProjects.deleteFile();
}

TEST(ProjectFile, AFailedWriteLeavesThePreviousFile) {
    const juce::File folder = ProjectFileFolder().getChildFile("locked");
    folder.createDirectory();
    const juce::File file = folder.getChildFile("kept.nwsln");
    ASSERT_TRUE(ProjectFile::WriteTreeAtomically(file, SmallProject("old")));
    {
        const ReadOnlyFolder locked(folder);
        // Permissions do not hold back every user, root for one, and then the write would succeed.
        // The skip leaves the whole test, including the checks after this block.
        if (!locked.Locked()) GTEST_SKIP() << "the folder stays writable for this user";
        EXPECT_FALSE(ProjectFile::WriteTreeAtomically(file, SmallProject("new")));
    }
    EXPECT_EQ(ProjectFile::Read(file).tree["Marker"].toString(), "old");
    // A target that is itself a folder must make the write fail.
    EXPECT_FALSE(ProjectFile::WriteTreeAtomically(folder, SmallProject("into a folder")));
}

}  // namespace cantelo
