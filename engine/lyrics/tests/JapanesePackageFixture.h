#pragma once

#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/LanguageDataBlock.h"
#include "engine/core/StreamDictionary.h"

namespace nwsinger2::testing {

// The files of a Japanese language package in memory, read from the test
// package beside the tests; any file may be replaced or left out.
class JapanesePackage {
public:
    static constexpr const char* kKanaTable = "japanese.utf_8.table";
    static constexpr const char* kRomajiTable = "japanese.romaji.table";
    static constexpr const char* kConfiguration = "japanese.utf_8.conf";
    static constexpr const char* kMacron = "japanese.macron";

    JapanesePackage() {
        for (const char* name : {kKanaTable, kRomajiTable, kConfiguration, kMacron}) files_[name] = ReadDataFile(name);
    }

    void Set(const std::string& name, const std::string& text) { files_[name] = text; }
    void Remove(const std::string& name) { files_.erase(name); }

    // The dictionary stays valid while the package lives and is not changed.
    StreamDictionary& Dictionary() {
        streams_.clear();
        dictionary_ = StreamDictionary();
        for (const auto& [name, text] : files_) {
            streams_.emplace_back(text.data(), text.size());
            dictionary_.Add(name, streams_.back());
        }
        return dictionary_;
    }

    // The files as the analysis facade takes them; valid while the package
    // lives and is not changed.
    std::vector<LanguageDataBlock> Blocks() const {
        std::vector<LanguageDataBlock> blocks;
        for (const auto& [name, text] : files_) blocks.push_back({text.size(), text.data(), name});
        return blocks;
    }

    static std::string ReadDataFile(const std::string& name) {
        std::ifstream file(std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/japanese/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::map<std::string, std::string> files_;
    std::list<ConstMemoryStream> streams_;
    StreamDictionary dictionary_;
};

}  // namespace nwsinger2::testing
