/*
 * Sorts dropped files by extension and extracts the song-track tree from stored tracks and mobile
 * projects. The file readers check the size, load the bytes and hand them to the in-memory
 * readers. A mobile project wraps a stored track, so ReadMobileProject unwraps it and ends in
 * ReadTrackData. Each failure gives an invalid tree, which callers must test for.
 */
#include "app/songview/DroppedScoreFiles.h"

#include "app/common/ValueTreeBinaryReader.h"

namespace cantelo {

namespace DroppedScoreFiles {

namespace {

const juce::Identifier kSongTrackType{"StateInformation"};
const juce::Identifier kMobileSongEditor{"MobileSongEditor"};
const juce::Identifier kMobileSinger{"MobileSinger"};
// Spelled as the mobile projects spell it.
const juce::Identifier kMobileSingerData{"ModileSingerData"};

// Extensions are separated by spaces and must be lower case, because KindOfPath lowers the path's
// extension before comparing.
const struct {
    const char* extensions;
    Kind kind;
} kExtensionTable[] = {
    {"qsp qspt", Kind::Qsp},        {"nwsprj", Kind::TrackData}, {"mid midi", Kind::Midi},
    {"xml musicxml", Kind::MusicXml}, {"nwmsln", Kind::MobileProject}, {"ust", Kind::Ust},
    {"svp", Kind::Svp},
};

juce::ValueTree SongTrackOrInvalid(const juce::ValueTree& tree) {
    return tree.isValid() && tree.hasType(kSongTrackType) ? tree : juce::ValueTree();
}

bool LoadBoundedFile(const juce::File& file, juce::MemoryBlock& bytes) {
    // The size is tested before loading, so an oversized file is never read into memory. The limit
    // is 268435456 bytes, and a file of exactly that size still passes.
    if (!file.existsAsFile() || file.getSize() > kMaxContainerBytes) return false;
    return file.loadFileAsData(bytes) && bytes.getSize() > 0;
}

}  // namespace

Kind KindOfPath(const juce::String& path) {
    const juce::String extension =
        juce::File::createFileWithoutCheckingPath(path.replaceCharacter('\\', '/')).getFileExtension();
    // Catches both a name without an extension and one that ends in a bare dot.
    if (extension.length() < 2) return Kind::None;
    const juce::String bare = extension.substring(1).toLowerCase();
    for (const auto& row : kExtensionTable) {
        juce::StringArray extensions;
        extensions.addTokens(row.extensions, " ", "");
        if (extensions.contains(bare)) return row.kind;
    }
    return Kind::None;
}

bool IsInterested(const juce::StringArray& paths) {
    return !paths.isEmpty() && KindOfPath(paths[0]) != Kind::None;
}

juce::ValueTree ReadTrackData(const void* data, size_t size) {
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    return read.Succeeded() ? SongTrackOrInvalid(read.tree) : juce::ValueTree();
}

juce::ValueTree ReadMobileProject(const void* data, size_t size) {
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    if (!read.Succeeded() || !read.tree.hasType(kMobileSongEditor)) return {};
    const juce::ValueTree singer = read.tree.getChildWithName(kMobileSinger);
    // A missing MobileSinger child is an invalid tree, which gives a null pointer here, so one
    // test covers a missing child and a missing property.
    const juce::var* inner = singer.getPropertyPointer(kMobileSingerData);
    if (inner == nullptr || !inner->isBinaryData()) return {};
    const juce::MemoryBlock* block = inner->getBinaryData();
    // The inner bytes are a complete stored track and go through the same read and type check as a
    // track file.
    return ReadTrackData(block->getData(), block->getSize());
}

juce::ValueTree ReadTrackDataFile(const juce::File& file) {
    juce::MemoryBlock bytes;
    return LoadBoundedFile(file, bytes) ? ReadTrackData(bytes.getData(), bytes.getSize()) : juce::ValueTree();
}

juce::ValueTree ReadMobileProjectFile(const juce::File& file) {
    juce::MemoryBlock bytes;
    return LoadBoundedFile(file, bytes) ? ReadMobileProject(bytes.getData(), bytes.getSize()) : juce::ValueTree();
}

}  // namespace DroppedScoreFiles

}  // namespace cantelo
