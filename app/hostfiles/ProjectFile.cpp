/*
 * Decides which paths count as project files, reads and writes their value trees, and answers the
 * questions about titles, versions and unsaved changes. Reading checks the file, then the bytes,
 * then the root type, and reports failure through the result's error text.
 */
#include "app/hostfiles/ProjectFile.h"

#include "app/common/AppVersion.h"
#include "app/common/CommonUtilities.h"
#include "app/common/AtomicFile.h"
#include "app/common/SafeVarConversions.h"

namespace cantelo {

namespace ProjectFile {

bool HasProjectExtension(const juce::String& path) {
    const int dot = path.lastIndexOfChar('.');
    // In "a.nwsln/song" the last dot belongs to the folder, so it does not count.
    const int separator = juce::jmax(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    return dot >= 0 && dot > separator && path.substring(dot) == kExtension;
}

bool IsOpenablePath(const juce::String& path) {
    if (path.isEmpty() || !juce::File::isAbsolutePath(path)) return false;
    return juce::File(path).existsAsFile() && HasProjectExtension(path);
}

juce::File SaveAsTarget(const juce::File& chosen) {
    if (HasProjectExtension(chosen.getFullPathName())) return chosen;
    // Appends to the whole name: "song.v2" becomes "song.v2.nwsln", and "song.NWSLN" becomes
    // "song.NWSLN.nwsln".
    return chosen.getSiblingFile(chosen.getFileName() + kExtension);
}

juce::String WindowTitle(const juce::File& projectFile) {
    const juce::String name =
        projectFile == juce::File() ? TRANS(kNewProjectName) : projectFile.getFileNameWithoutExtension();
    return name + " - " + kApplicationName;
}

ValueTreeReadResult ReadBytes(const void* data, size_t size) {
    ValueTreeReadResult result = ReadValueTreeFromBinary(data, size);
    if (result.Succeeded() && !result.tree.hasType(kRootType)) {
        // Drops the foreign tree so that a failed result carries none.
        result.tree = {};
        result.error = "not a project: the root is not " + juce::String(kRootType);
    }
    return result;
}

ValueTreeReadResult Read(const juce::File& file) {
    ValueTreeReadResult result;
    const juce::int64 size = file.getSize();
    // The size is checked before loading, so an oversized file is never pulled into memory.
    if (!file.existsAsFile() || size > kMaxFileBytes) {
        result.error = "the file cannot be read or is too large";
        return result;
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) {
        result.error = "the file cannot be read";
        return result;
    }
    return ReadBytes(bytes.getData(), bytes.getSize());
}

bool WriteTreeAtomically(const juce::File& target, const juce::ValueTree& tree) {
    juce::MemoryOutputStream bytes;
    tree.writeToStream(bytes);
    return AtomicFile::Write(target, bytes.getData(), bytes.getDataSize());
}

bool IsModified(juce::int64 savedStamp, juce::int64 undoStamp, juce::int64 redoStamp) {
    // Equal nonzero stamps cannot tell which came first and count as modified; two zeros mean
    // nothing was done.
    if (savedStamp == undoStamp) return savedStamp != 0;
    if (savedStamp < undoStamp) return true;
    // With a save at 500, undo at 300 and redo at 400, the saved state included a step since
    // undone, so the project is modified. With redo at 600 it is not.
    return savedStamp > redoStamp;
}

bool IsSavedByNewerVersion(const juce::String& fileVersion) {
    return CompareVersionStrings(kApplicationVersion, fileVersion) < 0;
}

juce::String SavedVersionOf(const juce::ValueTree& tree) {
    return SavedVersionText(tree[kVersionProperty]);
}

}  // namespace ProjectFile

}  // namespace cantelo
