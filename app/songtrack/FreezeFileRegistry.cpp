/*
 * Tracks full paths in two sets shared by the whole process, one for files written here and one
 * for files that saved states refer to, both behind one lock. A file may be deleted only if it is
 * in the first and not in the second. The sets live in memory, so files from an earlier run are
 * not deleted.
 */
#include "app/songtrack/FreezeFileRegistry.h"

namespace cantelo {

juce::CriticalSection& FreezeFileRegistry::Lock() {
    static juce::CriticalSection lock;
    return lock;
}

std::set<juce::String>& FreezeFileRegistry::Files() {
    static std::set<juce::String> files;
    return files;
}

std::set<juce::String>& FreezeFileRegistry::Referenced() {
    static std::set<juce::String> files;
    return files;
}

void FreezeFileRegistry::RecordReferenced(const juce::File& file) {
    const juce::ScopedLock scopedLock(Lock());
    Referenced().insert(file.getFullPathName());
}

bool FreezeFileRegistry::MayDelete(const juce::File& file) {
    const juce::ScopedLock scopedLock(Lock());
    const juce::String path = file.getFullPathName();
    return Files().count(path) != 0 && Referenced().count(path) == 0;
}

void FreezeFileRegistry::RecordCreated(const juce::File& file) {
    const juce::ScopedLock scopedLock(Lock());
    Files().insert(file.getFullPathName());
}

void FreezeFileRegistry::Forget(const juce::File& file) {
    const juce::ScopedLock scopedLock(Lock());
    Files().erase(file.getFullPathName());
}

bool FreezeFileRegistry::WasCreatedHere(const juce::File& file) {
    const juce::ScopedLock scopedLock(Lock());
    return Files().count(file.getFullPathName()) != 0;
}

bool FreezeFileRegistry::KeepAsSaved(const juce::File& file) {
    // A name that already has the prefix is refused, so it never gets a second one.
    if (!file.existsAsFile() || file.getFileName().startsWith(kSavedPrefix)) return false;
    const juce::File saved = file.getSiblingFile(kSavedPrefix + file.getFileName());
    if (saved.exists() && !saved.deleteFile()) return false;
    if (!file.moveFileTo(saved)) return false;
    // The new name is not recorded, so MayDelete refuses the kept file.
    Forget(file);
    return true;
}

void FreezeFileRegistry::DeleteUnsavedFiles(const juce::File& folder) {
    if (!folder.isDirectory()) return;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*.wav", juce::File::findFiles)) {
        const juce::File file = entry.getFile();
        if (file.getFileName().startsWith(kSavedPrefix) || !MayDelete(file)) continue;
        // A file that could not be deleted stays recorded, so a later call can try again.
        if (file.deleteFile()) Forget(file);
    }
}

}  // namespace cantelo
