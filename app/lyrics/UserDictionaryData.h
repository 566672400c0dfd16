#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#include "engine/api/NWAnalyzer.h"

namespace cantelo {

// Named blocks of language data for the engine's analysers, owning their bytes.
class UserDictionaryData {
public:
    struct Entry {
        std::string name;  // UTF-8
        juce::MemoryBlock bytes;
    };

    // Every file directly inside the folder, named folder name + "/" + file name.
    void AddFolderFiles(const juce::File& folder);
    // Adds the file's contents under the name; a file that cannot be read adds nothing.
    void AddFile(const juce::String& name, const juce::File& file);

    const std::vector<Entry>& GetEntries() const { return entries; }
    bool IsEmpty() const { return entries.empty(); }
    // The blocks as the engine takes them; valid while this object lives unchanged.
    std::vector<nwsinger2::LanguageDataBlock> Blocks() const;

private:
    std::vector<Entry> entries;
};

// The contents of folder / name; empty when unreadable.
juce::MemoryBlock ReadChildFile(const juce::String& folderPath, const juce::String& fileName);
// Not empty and only letters, digits, "_" and "-": the URL-safe Base64 alphabet.
bool IsUrlSafeBase64Name(const juce::String& text);
bool HasDictBin(const juce::File& folder);
// The user dictionaries every new analyser gets: the folder's "japanese.*" files, then
// the files of each subfolder that holds a "dict.bin", in listing order. A missing
// folder gives an empty list.
UserDictionaryData LoadDictionaries(const juce::String& folderPath);
// The files of root / name when name is a URL-safe Base64 name and that folder exists;
// any other name is never opened.
UserDictionaryData LoadDictionaryFolder(const juce::String& rootPath, const juce::String& name);

}  // namespace cantelo
