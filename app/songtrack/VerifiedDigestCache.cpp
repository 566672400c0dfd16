/*
 * Remembers file digests by full path in a process-wide map guarded by one lock. Digest answers
 * from the map when size and modification time still agree and otherwise reads the file; Matches
 * builds on it.
 */
#include "app/songtrack/VerifiedDigestCache.h"

#include "app/songtrack/FileDigest.h"

namespace cantelo {

juce::CriticalSection& VerifiedDigestCache::Lock() {
    static juce::CriticalSection lock;
    return lock;
}

std::map<juce::String, VerifiedDigestCache::Entry>& VerifiedDigestCache::Entries() {
    static std::map<juce::String, Entry> entries;
    return entries;
}

juce::String VerifiedDigestCache::Digest(const juce::File& file) {
    const juce::String path = file.getFullPathName();
    // Size and time are taken before the file is read, so that they can be compared again
    // afterwards.
    const juce::int64 size = file.getSize();
    const juce::int64 modified = file.getLastModificationTime().toMilliseconds();
    {
        const juce::ScopedLock scopedLock(Lock());
        const auto found = Entries().find(path);
        if (found != Entries().end() && found->second.size == size && found->second.modified == modified)
            return found->second.digest;
    }
    // Reading happens without the lock, so a large file does not block other lookups; two threads
    // may digest the same file at once.
    const juce::String digest = FileDigest(file);
    // A file that changed while it was read is not remembered.
    if (file.existsAsFile() && file.getSize() == size &&
        file.getLastModificationTime().toMilliseconds() == modified) {
        const juce::ScopedLock scopedLock(Lock());
        Entries()[path] = Entry{size, modified, digest};
    }
    return digest;
}

bool VerifiedDigestCache::Matches(const juce::File& file, const juce::String& expected) {
    // Upper-case digits are accepted. An empty or malformed expectation fails before the file is
    // touched.
    if (expected.length() != 32 || !expected.toLowerCase().containsOnly("0123456789abcdef")) return false;
    return Digest(file) == expected.toLowerCase();
}

void VerifiedDigestCache::Clear() {
    const juce::ScopedLock scopedLock(Lock());
    Entries().clear();
}

}  // namespace cantelo
