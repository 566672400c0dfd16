#include "app/common/AtomicFile.h"

namespace AtomicFile {

namespace {

constexpr const char* kTemporarySuffix = ".saving";

juce::String TemporaryPrefix(const juce::File& target) {
    return "." + target.getFileName() + "-";
}

bool IsTemporaryOf(const juce::File& candidate, const juce::File& target) {
    const juce::String name = candidate.getFileName();
    const juce::String prefix = TemporaryPrefix(target);
    return name.length() > prefix.length() + juce::String(kTemporarySuffix).length() && name.startsWith(prefix) &&
           name.endsWith(kTemporarySuffix);
}

}  // namespace

juce::Array<juce::File> FindLeftoverTemporaries(const juce::File& target) {
    juce::Array<juce::File> found;
    const juce::File folder = target.getParentDirectory();
    if (!folder.isDirectory()) return found;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (IsTemporaryOf(entry.getFile(), target)) found.add(entry.getFile());
    return found;
}

bool Write(const juce::File& target, const void* data, size_t size) {
    return Write(target, [data, size](juce::OutputStream& stream) { return stream.write(data, size); });
}

bool Write(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write) {
    const juce::File folder = target.getParentDirectory();
    if (target.isDirectory() || !folder.isDirectory()) return false;
    for (const juce::File& leftover : FindLeftoverTemporaries(target)) leftover.deleteFile();

    const juce::String unique = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    const juce::File temporary = folder.getChildFile(TemporaryPrefix(target) + unique + kTemporarySuffix);
    bool written = false;
    {
        juce::FileOutputStream stream(temporary, kBufferBytes);
        if (stream.openedOk()) {
            written = write(stream);
            // flush() syncs the file to disk, so the rename below never exposes a file
            // whose bytes are still only in memory.
            stream.flush();
            written = written && stream.getStatus().wasOk();
        }
    }
    if (written && temporary.moveFileTo(target)) return true;
    temporary.deleteFile();
    return false;
}

}  // namespace AtomicFile
