/*
 * Loads, checks and saves mobile projects as binary value trees. ReadFile limits the size and
 * hands the bytes to Read, which returns a tree only when its root and singer data have the
 * expected form. The audio text is not checked on loading; DecodeAudioText does that separately
 * when given the text.
 */
#include "app/common/MobileProjectFile.h"

#include "app/common/AtomicFile.h"
#include "app/common/ValueTreeBinaryReader.h"

namespace cantelo {

namespace MobileProject {

juce::ValueTree Read(const void* data, size_t size) {
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    if (!read.Succeeded() || !read.tree.hasType(kRoot)) return {};
    // A missing singer child gives an invalid tree, whose property pointer is null, so the one
    // null test covers both cases.
    const juce::var* singerData = read.tree.getChildWithName(kSinger).getPropertyPointer(kSingerData);
    if (singerData == nullptr || !singerData->isBinaryData()) return {};
    return read.tree;
}

juce::ValueTree ReadFile(const juce::File& file) {
    if (!file.existsAsFile() || file.getSize() > kMaxFileBytes) return {};
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) return {};
    return Read(bytes.getData(), bytes.getSize());
}

bool DecodeAudioText(const juce::String& text, juce::MemoryBlock& out) {
    const int dot = text.indexOfChar('.');
    // No dot gives -1 and an empty count gives 0. Twelve digits at most keep the count well within
    // 64 bits.
    if (dot <= 0 || dot > 12) return false;
    const juce::String count = text.substring(0, dot);
    if (!count.containsOnly("0123456789")) return false;
    const juce::uint64 bytes = static_cast<juce::uint64>(count.getLargeIntValue());
    if (bytes == 0 || bytes > kMaxAudioBytes) return false;
    // Six bits a character: the text holds exactly the characters its count needs.
    const juce::uint64 characters = static_cast<juce::uint64>(text.length() - dot - 1);
    // Rounded up: 4 bytes are 32 bits, and (32 + 5) / 6 gives 6 characters. The limit above keeps
    // the multiplication from overflowing.
    if (characters != (bytes * 8 + 5) / 6) return false;
    return out.fromBase64Encoding(text);
}

juce::Result Write(const juce::ValueTree& tree, const juce::File& target) {
    AtomicFile::PendingFile pending(target);
    if (!pending.IsValid()) return juce::Result::fail("Could not write beside " + target.getFullPathName() + ".");
    {
        // The inner scope closes the stream before Commit puts the file in the target's place.
        juce::FileOutputStream out(pending.GetFile());
        if (!out.openedOk()) return juce::Result::fail(out.getStatus().getErrorMessage());
        tree.writeToStream(out);
        out.flush();
        // Buffered bytes may reach the disk only at the flush, so the status is read after it.
        if (out.getStatus().failed()) return juce::Result::fail(out.getStatus().getErrorMessage());
    }
    if (!pending.Commit())
        return juce::Result::fail("Could not replace " + target.getFullPathName() + ": " + pending.GetError());
    return juce::Result::ok();
}

}  // namespace MobileProject

}  // namespace cantelo
