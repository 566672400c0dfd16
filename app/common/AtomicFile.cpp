/*
 * Replaces a file by writing a temporary beside it and renaming that over it. Write makes a
 * PendingFile, streams the bytes into its temporary, closes the stream and only then calls Commit,
 * which syncs, renames and sweeps up old temporaries. A PendingFile that is not committed deletes
 * its temporary in the destructor. The sweep finds candidates by name, so naming and finding must
 * go on sharing TemporaryPrefix and kTemporarySuffix.
 */
#include "app/common/AtomicFile.h"

#include <string>

#include "platform/FileReplace.h"

namespace cantelo {

namespace AtomicFile {

namespace {

constexpr const char* kTemporarySuffix = ".saving";
constexpr int kNameAttempts = 4;

juce::String TemporaryPrefix(const juce::File& target) {
    return "." + target.getFileName() + "-";
}

// At least one character must stand between prefix and suffix: for a.json they take 8 and 7
// characters, so .a.json-.saving with its 15 is refused.
bool IsTemporaryOf(const juce::File& candidate, const juce::File& target) {
    const juce::String name = candidate.getFileName();
    const juce::String prefix = TemporaryPrefix(target);
    return name.length() > prefix.length() + juce::String(kTemporarySuffix).length() && name.startsWith(prefix) &&
           name.endsWith(kTemporarySuffix);
}

std::function<void(const juce::File&)>& HookBeforeReplace() {
    static std::function<void(const juce::File&)> hook;
    return hook;
}

std::string PathOf(const juce::File& file) {
    return file.getFullPathName().toStdString();
}

}  // namespace

juce::Array<juce::File> FindLeftoverTemporaries(const juce::File& target) {
    juce::Array<juce::File> found;
    const juce::File folder = target.getParentDirectory();
    if (!folder.isDirectory()) return found;
    // Lists with "*" and leaves the matching to IsTemporaryOf, so wildcard characters in the
    // target's name are taken literally.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (IsTemporaryOf(entry.getFile(), target)) found.add(entry.getFile());
    return found;
}

void SetHookBeforeReplace(std::function<void(const juce::File& temporary)> hook) {
    HookBeforeReplace() = std::move(hook);
}

PendingFile::PendingFile(const juce::File& target_) : target(target_) {
    const juce::File folder = target.getParentDirectory();
    if (target.isDirectory() || !folder.isDirectory()) return;
    // A name taken already (by chance, or planted) is never written through.
    for (int attempt = 0; attempt < kNameAttempts && !valid; ++attempt) {
        const juce::String unique = juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
        temporary = folder.getChildFile(TemporaryPrefix(target) + unique + kTemporarySuffix);
        std::string why;
        mark = std::make_unique<cantelo::platform::WritingMark>(PathOf(temporary), &why);
        valid = mark->Held();
        if (!valid) error = why;
    }
}

PendingFile::~PendingFile() {
    // The members are destroyed after this body, so the mark still exists while the file is
    // deleted.
    if (valid && !committed) temporary.deleteFile();
}

bool PendingFile::Commit() {
    if (!valid || committed) return false;
    std::string why;
    // Syncing has to precede the rename: otherwise a power cut could leave the target's name on
    // data that never reached the disk.
    if (!cantelo::platform::SyncFileToDisk(PathOf(temporary), &why)) {
        error = why;
        return false;
    }
    if (const auto& hook = HookBeforeReplace()) hook(temporary);
    if (!cantelo::platform::RenameOver(PathOf(temporary), PathOf(target), &why)) {
        error = why;
        // Only a failed rename leaves the temporary file; once renamed it is the target.
        if (temporary.existsAsFile()) return false;
    }
    committed = true;
    mark.reset();
    // What interrupted writes left was overtaken by this one; a save still running in
    // another process keeps its file.
    for (const juce::File& leftover : FindLeftoverTemporaries(target))
        cantelo::platform::RemoveIfAbandoned(PathOf(leftover));
    return error.isEmpty();
}

bool Write(const juce::File& target, const void* data, size_t size) {
    return Write(target, [data, size](juce::OutputStream& stream) { return stream.write(data, size); });
}

bool Write(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write) {
    PendingFile pending(target);
    if (!pending.IsValid()) return false;
    bool written = false;
    {
        juce::FileOutputStream stream(pending.GetFile(), kBufferBytes);
        if (stream.openedOk()) {
            written = write(stream);
            // Buffered bytes may fail only when flushed, so the status is asked after the flush.
            stream.flush();
            written = written && stream.getStatus().wasOk();
        }
    }
    // The stream's block has ended, so the file is closed before the rename, which Windows can
    // refuse for an open file. If writing failed, Commit is skipped and the destructor removes the
    // temporary.
    return written && pending.Commit();
}

}  // namespace AtomicFile

}  // namespace cantelo
