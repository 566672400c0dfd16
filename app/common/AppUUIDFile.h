#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The file that keeps this installation's identifier, shared by every product of
// the maker on the machine and by processes running at the same time.
class AppUUIDFile {
public:
    // <application data>/Nadirwave/app_uuid, with <home>/.config standing in for an
    // unknown application data folder; juce::File() when the home folder is unknown too.
    static juce::File GetDefaultLocation();

    // The identifier kept in the file, in lower case; a missing or malformed one is replaced by
    // a new random version-4 UUID. Processes are serialised by a named lock; when the file
    // cannot be written (or is juce::File()), the new identifier holds for the calling
    // process only. The lock is this user's (ProcessLock).
    static juce::String ReadOrCreate(const juce::File& file);
    // The identifier a file's text holds, in lower case; empty when it holds none.
    static juce::String ParseStored(const juce::String& fileText);

    // True for the dashed form: 8, 4, 4, 4 and 12 hexadecimal digits (any case, any version).
    static bool IsValid(const juce::String& text);

    static juce::String GenerateVersion4();
};

}  // namespace cantelo
