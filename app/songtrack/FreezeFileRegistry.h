#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace cantelo {

// The freeze files this process wrote. The freeze folder is shared by every program
// instance on the machine and by every copy of a project (a saved project and its
// backups find their renders by content), so a process deletes only renders it wrote
// itself whose reference no saved state holds: never another instance's, and never one
// that a saved copy of the project may still play.
class FreezeFileRegistry {
public:
    static constexpr const char* kSavedPrefix = "[SAVED]";

    // The writer of a freeze file records it; a file renamed or deleted is forgotten.
    static void RecordCreated(const juce::File& file);
    static void Forget(const juce::File& file);
    static bool WasCreatedHere(const juce::File& file);
    // A saved state (a project, a backup, a plug-in state) refers to the file: it stays.
    static void RecordReferenced(const juce::File& file);
    // Written here and referred to by no saved state.
    static bool MayDelete(const juce::File& file);

    // Moves a frozen track's file to "[SAVED]" + its name in the same folder so that it
    // outlives the track; an existing file of that name is replaced. False, with the
    // file unchanged, when it does not exist or the old one cannot be deleted.
    static bool KeepAsSaved(const juce::File& file);
    // Deletes the "*.wav" files directly inside the folder that this process wrote, that
    // no saved state refers to and that are not kept as saved.
    static void DeleteUnsavedFiles(const juce::File& folder);

private:
    static juce::CriticalSection& Lock();
    static std::set<juce::String>& Files();
    static std::set<juce::String>& Referenced();
};

}  // namespace cantelo
