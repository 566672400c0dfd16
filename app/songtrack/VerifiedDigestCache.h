#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace cantelo {

// The digests of voice files this process has read, so that loading a voice again
// does not read its files again: an entry holds while the file keeps its size and
// modification time. Shared by every thread.
class VerifiedDigestCache {
public:
    // The file's digest (FileDigest), from the cache when the file is unchanged.
    static juce::String Digest(const juce::File& file);
    // The expected digest is 32 hexadecimal digits and equals the file's.
    static bool Matches(const juce::File& file, const juce::String& expected);
    static void Clear();

private:
    struct Entry {
        juce::int64 size = 0;
        juce::int64 modified = 0;
        juce::String digest;
    };
    static juce::CriticalSection& Lock();
    static std::map<juce::String, Entry>& Entries();
};

}  // namespace cantelo
