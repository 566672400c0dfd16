/*
 * Collects language data files from disk into named blocks that the engine can take.
 * LoadDictionaries and LoadDictionaryFolder check their paths, then fill a UserDictionaryData
 * through AddFile, directly or by way of AddFolderFiles. Blocks finally describes the stored
 * entries by size, address and name, so the entries have to be complete before it is called.
 * Unreadable files and unusable paths lead to fewer or no entries, not to an error.
 */
#include "app/lyrics/UserDictionaryData.h"

namespace cantelo {

namespace {

const juce::String kDictBin{"dict.bin"};

// Files or folders directly inside the folder, in the order the folder lists them.
juce::Array<juce::File> ListChildren(const juce::File& folder, int whatToFind, const juce::String& pattern) {
    juce::Array<juce::File> children;
    // The false keeps the search out of subfolders.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, pattern, whatToFind))
        children.add(entry.getFile());
    return children;
}

}  // namespace

void UserDictionaryData::AddFile(const juce::String& name, const juce::File& file) {
    juce::MemoryBlock bytes;
    if (!file.existsAsFile() || !file.loadFileAsData(bytes)) return;
    entries.push_back({name.toStdString(), std::move(bytes)});
}

void UserDictionaryData::AddFolderFiles(const juce::File& folder) {
    for (const auto& file : ListChildren(folder, juce::File::findFiles, "*"))
        AddFile(folder.getFileName() + "/" + file.getFileName(), file);
}

std::vector<nwsinger2::LanguageDataBlock> UserDictionaryData::Blocks() const {
    std::vector<nwsinger2::LanguageDataBlock> blocks;
    blocks.reserve(entries.size());
    for (const auto& entry : entries) blocks.push_back({entry.bytes.getSize(), entry.bytes.getData(), entry.name});
    return blocks;
}

juce::MemoryBlock ReadChildFile(const juce::String& folderPath, const juce::String& fileName) {
    juce::MemoryBlock bytes;
    const juce::File file = juce::File(folderPath).getChildFile(fileName);
    // A read that fails midway may leave some bytes behind; the reset makes the result empty
    // instead of cut short.
    if (file.existsAsFile() && !file.loadFileAsData(bytes)) bytes.reset();
    return bytes;
}

bool IsUrlSafeBase64Name(const juce::String& text) {
    // The set has no dot or slash, so a name like "../x", which would lead out of the root folder,
    // is refused.
    return text.isNotEmpty() && text.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
}

bool HasDictBin(const juce::File& folder) {
    return folder.getChildFile(kDictBin).existsAsFile();
}

UserDictionaryData LoadDictionaries(const juce::String& folderPath) {
    UserDictionaryData data;
    // juce::File expects an absolute path, so this is checked before one is built.
    if (folderPath.isEmpty() || !juce::File::isAbsolutePath(folderPath)) return data;
    const juce::File folder(folderPath);
    if (!folder.isDirectory()) return data;
    // These entries carry the bare file name, while those from subfolders below get the folder
    // name in front, as in "user/dict.bin".
    for (const auto& file : ListChildren(folder, juce::File::findFiles, "japanese.*"))
        data.AddFile(file.getFileName(), file);
    for (const auto& child : ListChildren(folder, juce::File::findDirectories, "*"))
        if (HasDictBin(child)) data.AddFolderFiles(child);
    return data;
}

UserDictionaryData LoadDictionaryFolder(const juce::String& rootPath, const juce::String& name) {
    if (!IsUrlSafeBase64Name(name) || rootPath.isEmpty() || !juce::File::isAbsolutePath(rootPath)) return {};
    const juce::File folder = juce::File(rootPath).getChildFile(name);
    UserDictionaryData data;
    if (folder.isDirectory()) data.AddFolderFiles(folder);
    return data;
}

}  // namespace cantelo
