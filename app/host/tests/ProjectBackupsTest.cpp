/*
 * Checks that ProjectBackups writes dated copies of the project into a folder and clears out old
 * ones. Time is passed in or comes from a replaceable clock where age matters, so the tests cover
 * long spans without waiting. They use one folder under the system's temporary directory, emptying
 * it before and after, so they must not run at the same time.
 */
#include <gtest/gtest.h>

#include "app/host/ProjectBackups.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/hostaudio/AudioController.h"

namespace cantelo {

namespace {

juce::File BackupTestFolder() {
    return juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("cantelo-backups");
}

// The number tells which call made a backup when it is read back.
juce::ValueTree BackupProject(int generation) {
    juce::ValueTree root(ProjectFile::kRootType);
    root.setProperty("Generation", generation, nullptr);
    return root;
}

juce::StringArray NamesIn(const juce::File& folder) {
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    // Directory order is not defined, so the names are sorted before they are compared.
    names.sort(false);
    return names;
}

}  // namespace

TEST(ProjectBackups, NamesCarryTheLocalTimeToTheSecond) {
    // JUCE counts months from 0, hence 11 for December. The 400 ms leave no trace in the name.
    const juce::Time at(2026, 11, 18, 7, 5, 9, 400, true);  // 18 December 2026, 07:05:09 local
    EXPECT_EQ(ProjectBackups::FileNameFor(at), "project_20261218070509.nwsln");
    EXPECT_TRUE(ProjectBackups::IsBackupName("project_20261218070509.nwsln"));
    // Near misses: 13 digits, an ending in capitals, no prefix, a letter as the last digit, and
    // something after the ending.
    for (const char* other : {"project_2026121807050.nwsln", "project_20261218070509.NWSLN", "song.nwsln",
                              "project_2026121807050x.nwsln", "project_20261218070509.nwsln.bak"})
        EXPECT_FALSE(ProjectBackups::IsBackupName(other)) << other;
}

TEST(ProjectBackups, OnePerPeriodAndOnlyOurOldOnesGo) {
    const juce::File folder = BackupTestFolder();
    folder.deleteRecursively();
    int generation = 0;
    ProjectBackups backups([&generation] { return BackupProject(++generation); }, [folder] { return folder; });
    juce::Time now = juce::Time::getCurrentTime();
    // The clock reads now by reference, so moving now moves the time the backups see.
    backups.clock = [&now] { return now; };

    const juce::Time start = now;
    for (int period = 0; period < 3; ++period) {
        backups.Tick();
        now += juce::RelativeTime::milliseconds(ProjectBackups::kPeriodMilliseconds);
    }
    // Built in order of time, which is also the sorted order, since the digits run from year to
    // second with a fixed width.
    juce::StringArray expected;
    for (int period = 0; period < 3; ++period)
        expected.add(ProjectBackups::FileNameFor(
            start + juce::RelativeTime::milliseconds(static_cast<juce::int64>(period) * ProjectBackups::kPeriodMilliseconds)));
    EXPECT_EQ(NamesIn(folder), expected);
    // The third file holds generation 3, so the project was asked for once per tick.
    EXPECT_EQ(static_cast<int>(ProjectFile::Read(folder.getChildFile(expected[2])).tree["Generation"]), 3);

    // The user's own files, even old project files, stay.
    folder.getChildFile("notes.txt").replaceWithText("mine");
    folder.getChildFile("mix.nwsln").replaceWithText("mine");
    folder.getChildFile("project_keep").createDirectory();
    // One hour past the keeping time, counted from the first backup. The third was made two
    // periods later and must go as well, so two periods have to stay shorter than that hour.
    now = start + juce::RelativeTime::milliseconds(ProjectBackups::kKeepMilliseconds + 60 * 60 * 1000);
    backups.Tick();
    juce::StringArray kept{"mix.nwsln", "notes.txt", "project_keep"};
    kept.add(ProjectBackups::FileNameFor(now));
    kept.sort(false);
    EXPECT_EQ(NamesIn(folder), kept);
    folder.deleteRecursively();
}

TEST(ProjectBackups, AFileWhereTheFolderBelongsIsLeftAlone) {
    const juce::File folder = BackupTestFolder();
    folder.deleteRecursively();
    folder.replaceWithText("the user's");
    ProjectBackups backups([] { return BackupProject(1); }, [folder] { return folder; });
    backups.Tick();
    EXPECT_EQ(folder.loadFileAsString(), "the user's");
    folder.deleteFile();
    // The same object tries again: a tick that found a file in the way does not stop later ones.
    backups.Tick();
    EXPECT_EQ(NamesIn(folder).size(), 1) << "a missing folder is made";
    folder.deleteRecursively();
}

TEST(ProjectBackups, AudioOfProjectsWithoutAFileGoesOnlyOnceNoBackupCanNameIt) {
    const juce::File folder = BackupTestFolder();
    folder.deleteRecursively();
    const juce::File audio = folder.getChildFile(AudioController::kUnsavedAudioFolderName);
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::File recent = audio.getChildFile("song_Audio").getChildFile("recent.flac");
    const juce::File unused = audio.getChildFile("old_Audio").getChildFile("unused.flac");
    for (const juce::File& file : {recent, unused}) {
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText("fLaC"));
    }
    const juce::RelativeTime keep = juce::RelativeTime::milliseconds(ProjectBackups::kKeepMilliseconds);
    // The two files lie one hour on either side of the age limit, so only the second is too old.
    ASSERT_TRUE(recent.setLastModificationTime(now - keep + juce::RelativeTime::hours(1)));
    ASSERT_TRUE(unused.setLastModificationTime(now - keep - juce::RelativeTime::hours(1)));
    ProjectBackups::RemoveOld(folder, now);
    EXPECT_TRUE(recent.existsAsFile()) << "a backup kept now may name it";
    EXPECT_FALSE(unused.exists());
    // The folder left empty by the removal goes too.
    EXPECT_FALSE(unused.getParentDirectory().exists());
    folder.deleteRecursively();
}

}  // namespace cantelo
