#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace cantelo::platform {
class WritingMark;
}

namespace cantelo {

// Files replaced whole or not at all: the bytes go to a hidden temporary file beside the
// target, are flushed to disk, and the temporary file is renamed over the target (the
// target is never deleted first), so a kill at any moment leaves the previous file or
// the new one, never half of either and never neither.
namespace AtomicFile {

inline constexpr int kBufferBytes = 16 * 1024;

// One replacement of a target: write the new bytes into GetFile() by any means, then
// Commit(). Without a successful Commit the temporary file is removed and the target
// stays as it was.
class PendingFile {
public:
    explicit PendingFile(const juce::File& target);
    ~PendingFile();

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // False when the target cannot be replaced (a folder, its folder missing or not
    // writable).
    bool IsValid() const { return valid; }
    const juce::File& GetFile() const { return temporary; }
    // Flushes the temporary file, renames it over the target and flushes the folder;
    // then removes what earlier, interrupted writes of the target left behind.
    bool Commit();
    // What went wrong, for the log, after a failed Commit.
    const juce::String& GetError() const { return error; }

private:
    juce::File target;
    juce::File temporary;
    std::unique_ptr<cantelo::platform::WritingMark> mark;
    juce::String error;
    bool valid = false;
    bool committed = false;
};

// False, leaving the target as it was, on any failure.
bool Write(const juce::File& target, const void* data, size_t size);
// As above, with the bytes written by write into an empty temporary file; write returns
// false to give up.
bool Write(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write);
// The temporary files of the target's writes. Those of interrupted writes are removed
// only once a later write of the target has landed, and only when no live writer
// holds them: until then one of them may hold the only copy of the user's work.
juce::Array<juce::File> FindLeftoverTemporaries(const juce::File& target);

// For tests of an interrupted save: called once the temporary file is whole and on the
// disk, just before it replaces the target. Empty to remove.
void SetHookBeforeReplace(std::function<void(const juce::File& temporary)> hook);

}  // namespace AtomicFile

}  // namespace cantelo
