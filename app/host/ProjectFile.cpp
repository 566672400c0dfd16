/*
 * Reads, checks and writes project files, and answers questions about their names, versions and
 * unsaved changes. Saving serialises the tree into memory, writes it to a temporary file beside
 * the target and moves that into place, so a failed write does not touch the target. Loading
 * checks the file's size before taking in its bytes, then checks the root type. The functions keep
 * no state between calls and report failure as false or as an error text.
 */
#include "app/host/ProjectFile.h"

#include "app/common/AppVersion.h"
#include "app/common/CommonUtilities.h"

namespace ProjectFile {

namespace {

constexpr const char* kTemporarySuffix = ".saving";

// The target's full name is part of the prefix, so clean-up for one project leaves another's
// temporaries alone. For a.nwsln a temporary looks like .a.nwsln-1f3c.saving.
juce::String TemporaryPrefix(const juce::File& target) { return "." + target.getFileName() + "-"; }

bool IsTemporaryOf(const juce::File& candidate, const juce::File& target) {
    const juce::String name = candidate.getFileName();
    const juce::String prefix = TemporaryPrefix(target);
    // The strict comparison asks for at least one character between prefix and suffix.
    return name.length() > prefix.length() + juce::String(kTemporarySuffix).length() && name.startsWith(prefix) &&
           name.endsWith(kTemporarySuffix);
}

}  // namespace

// The dot must come after the last separator of either kind. In "/a.b/song" the dot is at 2 and
// the separator at 4, so the folder's dot is not taken for an extension. The comparison is
// case-sensitive.
bool HasProjectExtension(const juce::String& path) {
    const int dot = path.lastIndexOfChar('.');
    const int separator = juce::jmax(path.lastIndexOfChar('/'), path.lastIndexOfChar('\\'));
    return dot >= 0 && dot > separator && path.substring(dot) == kExtension;
}

bool IsOpenablePath(const juce::String& path) {
    // Checked before a juce::File is built, because JUCE asserts on relative paths.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path)) return false;
    return juce::File(path).existsAsFile() && HasProjectExtension(path);
}

juce::File SaveAsTarget(const juce::File& chosen) {
    if (HasProjectExtension(chosen.getFullPathName())) return chosen;
    // Appends instead of replacing, so "take.2" keeps its ".2" and gains the project extension
    // after it.
    return chosen.getSiblingFile(chosen.getFileName() + kExtension);
}

juce::String WindowTitle(const juce::File& projectFile) {
    const juce::String name =
        projectFile == juce::File() ? juce::String(kNewProjectName) : projectFile.getFileNameWithoutExtension();
    return name + " - " + kApplicationName;
}

ValueTreeReadResult ReadBytes(const void* data, size_t size) {
    ValueTreeReadResult result = ReadValueTreeFromBinary(data, size);
    if (result.Succeeded() && !result.tree.hasType(kRootType)) {
        // Emptied so that a caller can't go on with a well-formed tree of another kind.
        result.tree = {};
        result.error = "not a project: the root is not " + juce::String(kRootType);
    }
    return result;
}

ValueTreeReadResult Read(const juce::File& file) {
    ValueTreeReadResult result;
    const juce::int64 size = file.getSize();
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

juce::Array<juce::File> FindLeftoverTemporaries(const juce::File& target) {
    juce::Array<juce::File> found;
    const juce::File folder = target.getParentDirectory();
    if (!folder.isDirectory()) return found;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (IsTemporaryOf(entry.getFile(), target)) found.add(entry.getFile());
    return found;
}

bool WriteAtomically(const juce::File& target, const void* data, size_t size) {
    const juce::File folder = target.getParentDirectory();
    if (target.isDirectory() || !folder.isDirectory()) return false;
    // Clears what interrupted saves left behind. It must run before the new temporary is created,
    // since that one would match too.
    for (const juce::File& leftover : FindLeftoverTemporaries(target)) leftover.deleteFile();

    const juce::String unique = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    const juce::File temporary = folder.getChildFile(TemporaryPrefix(target) + unique + kTemporarySuffix);
    bool written = false;
    {
        // The inner scope closes the stream before the move, because Windows can refuse to move a
        // file that is still open.
        juce::FileOutputStream stream(temporary, kWriteBufferBytes);
        if (stream.openedOk()) {
            written = stream.write(data, size);
            // flush() syncs the file to disk, so the rename below never exposes a file
            // whose bytes are still only in memory.
            stream.flush();
            // Checked after the flush, since a write error may show up only then.
            written = written && stream.getStatus().wasOk();
        }
    }
    if (written && temporary.moveFileTo(target)) return true;
    temporary.deleteFile();
    return false;
}

bool WriteTreeAtomically(const juce::File& target, const juce::ValueTree& tree) {
    juce::MemoryOutputStream bytes;
    tree.writeToStream(bytes);
    return WriteAtomically(target, bytes.getData(), bytes.getDataSize());
}

// A save counts as current when its stamp lies between the undo and redo stamps. With undo 400 and
// redo 600, a save at 500 is unmodified, while 300 and 700 are both modified. Two zero stamps mean
// unmodified, but equal non-zero ones count as modified.
bool IsModified(juce::int64 savedStamp, juce::int64 undoStamp, juce::int64 redoStamp) {
    if (savedStamp == undoStamp) return savedStamp != 0;
    if (savedStamp < undoStamp) return true;
    return savedStamp > redoStamp;
}

bool IsSavedByNewerVersion(const juce::String& fileVersion) {
    return CompareVersionStrings(kApplicationVersion, fileVersion) < 0;
}

}  // namespace ProjectFile
