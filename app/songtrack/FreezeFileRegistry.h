#pragma once

#include <juce_core/juce_core.h>

#include <set>

// The freeze files this process wrote. The freeze folder is shared by every program
// instance on the machine, so when a process closes its last song track it deletes
// only its own unsaved freeze files, never another running instance's.
class FreezeFileRegistry {
public:
    static constexpr const char* kSavedPrefix = "[SAVED]";

    // The writer of a freeze file records it; a file renamed or deleted is forgotten.
    static void RecordCreated(const juce::File& file);
    static void Forget(const juce::File& file);
    static bool WasCreatedHere(const juce::File& file);

    // Moves a frozen track's file to "[SAVED]" + its name in the same folder so that it
    // outlives the track; an existing file of that name is replaced. False, with the
    // file unchanged, when it does not exist or the old one cannot be deleted.
    static bool KeepAsSaved(const juce::File& file);
    // Deletes the "*.wav" files directly inside the folder that this process wrote and
    // that are not kept as saved.
    static void DeleteUnsavedFiles(const juce::File& folder);

private:
    static juce::CriticalSection& Lock();
    static std::set<juce::String>& Files();
};
