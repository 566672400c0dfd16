/*
 * Saves timed copies of the project and clears out the expired ones. A Tick asks for the folder,
 * creates it if needed, runs RemoveOld and then writes a file named from the same clock reading.
 * FileNameFor and IsBackupName must change together, because RemoveOld recognises backups by name.
 */
#include "app/host/ProjectBackups.h"

#include "app/hostfiles/ProjectFile.h"
#include "app/hostaudio/AudioController.h"

namespace cantelo {

namespace {

constexpr const char* kPrefix = "project_";
constexpr int kStampDigits = 14;  // %Y%m%d%H%M%S

}  // namespace

ProjectBackups::ProjectBackups(std::function<juce::ValueTree()> state, std::function<juce::File()> backupFolder)
    : clock([] { return juce::Time::getCurrentTime(); }),
      projectState(std::move(state)),
      folder(std::move(backupFolder)) {}

ProjectBackups::~ProjectBackups() { stopTimer(); }

juce::String ProjectBackups::FileNameFor(juce::Time localTime) {
    return kPrefix + localTime.formatted("%Y%m%d%H%M%S") + ProjectFile::kExtension;
}

bool ProjectBackups::IsBackupName(const juce::String& name) {
    const juce::String extension = ProjectFile::kExtension;
    if (!name.startsWith(kPrefix) || !name.endsWith(extension)) return false;
    const juce::String stamp = name.substring(juce::String(kPrefix).length(), name.length() - extension.length());
    // A stamp such as 20240305140709 passes. The digits are counted but not checked as a real
    // date.
    return stamp.length() == kStampDigits && stamp.containsOnly("0123456789");
}

void ProjectBackups::RemoveOld(const juce::File& backupFolder, juce::Time now) {
    if (!backupFolder.isDirectory()) return;
    for (const auto& entry : juce::RangedDirectoryIterator(backupFolder, false, "*", juce::File::findFiles)) {
        const juce::File file = entry.getFile();
        const juce::int64 created = file.getCreationTime().toMilliseconds();
        // An unreadable creation time comes back as zero, which would look decades old and get the
        // file deleted.
        if (!IsBackupName(file.getFileName()) || created <= 0) continue;
        // The limit is 5 * 24 * 3600 * 1000 = 432000000 ms, and a backup of exactly that age
        // stays.
        if (now.toMilliseconds() - created > kKeepMilliseconds) file.deleteFile();
    }
    // The audio of projects without a file: a backup's state marks what it names as in
    // use, so audio unused for as long as backups are kept has none left naming it.
    const juce::File audio = backupFolder.getChildFile(AudioController::kUnsavedAudioFolderName);
    if (!audio.isDirectory()) return;
    for (const auto& entry : juce::RangedDirectoryIterator(audio, true, "*", juce::File::findFiles)) {
        const juce::File file = entry.getFile();
        if (now.toMilliseconds() - file.getLastModificationTime().toMilliseconds() > kKeepMilliseconds)
            file.deleteFile();
    }
    // Follows the file pass, so folders it has just emptied go in the same run. It looks at direct
    // subfolders only, and one that still holds an empty folder is kept.
    for (const auto& entry : juce::RangedDirectoryIterator(audio, false, "*", juce::File::findDirectories))
        if (entry.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories) == 0)
            entry.getFile().deleteFile();
}

void ProjectBackups::Tick() {
    const juce::File target = folder ? folder() : juce::File();
    // An empty path means no folder is set, and a plain file may occupy the path; either way this
    // period is skipped.
    if (target == juce::File() || target.existsAsFile()) return;
    // The folder is made when missing: without it no backup would ever be written.
    if (!target.createDirectory().wasOk()) return;
    const juce::Time now = clock();
    RemoveOld(target, now);
    if (projectState) ProjectFile::WriteTreeAtomically(target.getChildFile(FileNameFor(now)), projectState());
}

}  // namespace cantelo
