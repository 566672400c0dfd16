#pragma once

#include <cstdint>
#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/LanguageDataBlock.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/lyrics/tests/ChineseCrfModels.h"
#include "engine/text/tests/CrfModelWriter.h"

namespace nwsinger2::testing {

// A Chinese language package ("zh_CN" or "zh_TW") made from the readable
// files in data/chinese: "dict.bin" is the version words, the settings in
// binary form and the bopomofo, hanzi and syllable tables each after its
// 64-bit size; the two syllable models come from CrfModelWriter.
class ChinesePackage {
public:
    explicit ChinesePackage(const std::string& folder) : folder_(folder) {
        const std::string settings = ReadDataFile("settings.conf");
        ConstMemoryStream stream(settings.data(), settings.size());
        settings_.Load(stream);
        sections_ = {ReadDataFile("bopomofo.table"), ReadDataFile("hanzi_" + folder + ".table"),
                     ReadDataFile("syllables.table")};
        initialModel_ = CrfModelWriter::Write(InitialModelSpec());
        finalModel_ = CrfModelWriter::Write(FinalModelSpec());
    }

    Configuration& Settings() { return settings_; }
    std::vector<std::string>& Sections() { return sections_; }
    void SetVersion(uint16_t major, uint16_t minor) {
        major_ = major;
        minor_ = minor;
    }
    void LeaveOut(const std::string& file) { leftOut_.push_back(file); }
    std::vector<uint8_t>& InitialModel() { return initialModel_; }

    std::vector<uint8_t> MakeDictionaryFile() {
        MemoryStream file;
        file << major_ << minor_;
        settings_.ToStream(file);
        for (const std::string& section : sections_) {
            file << static_cast<uint64_t>(section.size());
            file.Write(section.data(), section.size());
        }
        return file.GetBytes();
    }

    // Valid while the package lives and until the next call.
    StreamDictionary& Dictionary() {
        files_.clear();
        streams_.clear();
        dictionary_ = StreamDictionary();
        files_["dict.bin"] = MakeDictionaryFile();
        files_["chinese.initial.bin"] = initialModel_;
        files_["chinese.final.bin"] = finalModel_;
        for (const std::string& file : leftOut_) files_.erase(file);
        for (const auto& [name, bytes] : files_) {
            streams_.emplace_back(bytes.data(), bytes.size());
            dictionary_.Add(folder_ + "/" + name, streams_.back());
        }
        return dictionary_;
    }

    // The package as the analysis facade takes it; valid until the next call.
    std::vector<LanguageDataBlock> Blocks() {
        Dictionary();
        std::vector<LanguageDataBlock> blocks;
        for (const auto& [name, bytes] : files_) blocks.push_back({bytes.size(), bytes.data(), folder_ + "/" + name});
        return blocks;
    }

    static std::string ReadDataFile(const std::string& name) {
        std::ifstream file(std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/chinese/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::string folder_;
    Configuration settings_;
    std::vector<std::string> sections_;
    std::vector<uint8_t> initialModel_;
    std::vector<uint8_t> finalModel_;
    uint16_t major_ = 1;
    uint16_t minor_ = 0;
    std::vector<std::string> leftOut_;
    std::map<std::string, std::vector<uint8_t>> files_;
    std::list<ConstMemoryStream> streams_;
    StreamDictionary dictionary_;
};

}  // namespace nwsinger2::testing
