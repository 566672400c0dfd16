#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/LanguageDataBlock.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/TextEncoding.h"
#include "engine/lyrics/HangulSyllable.h"

namespace nwsinger2::testing {

// The Korean package "ko_KR/dict.bin", made from the readable settings in
// data/korean/korean.conf: the version words, then the settings in their
// binary form. Settings and version can be changed before Dictionary().
class KoreanPackage {
public:
    KoreanPackage() {
        std::ifstream file(std::string(CANTELO_SOURCE_DIR) + "/engine/lyrics/tests/data/korean/korean.conf", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        const std::string settings = text.str();
        ConstMemoryStream stream(settings.data(), settings.size());
        configuration_.Load(stream);
    }

    Configuration& Settings() { return configuration_; }
    void SetVersion(uint16_t major, uint16_t minor) {
        major_ = major;
        minor_ = minor;
    }

    std::vector<uint8_t> MakeFile() {
        MemoryStream file;
        file << major_ << minor_;
        configuration_.ToStream(file);
        return file.GetBytes();
    }

    // Valid while the package lives and until the next call.
    StreamDictionary& Dictionary() {
        bytes_ = MakeFile();
        stream_ = std::make_unique<ConstMemoryStream>(bytes_.data(), bytes_.size());
        dictionary_ = StreamDictionary();
        dictionary_.Add("ko_KR/dict.bin", *stream_);
        return dictionary_;
    }

    // The package as the analysis facade takes it; valid until the next call.
    std::vector<LanguageDataBlock> Blocks() {
        bytes_ = MakeFile();
        return {{bytes_.size(), bytes_.data(), "ko_KR/dict.bin"}};
    }

private:
    Configuration configuration_;
    uint16_t major_ = 1;
    uint16_t minor_ = 0;
    std::vector<uint8_t> bytes_;
    std::unique_ptr<ConstMemoryStream> stream_;
    StreamDictionary dictionary_;
};

// Writes syllables back as Hangul, so that rule results read as text.
inline std::string ComposeHangul(const std::vector<HangulSyllable>& syllables) {
    static const std::u16string kInitials = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
    static const std::u16string kFinals = u"ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";
    std::string text;
    for (const HangulSyllable& syllable : syllables) {
        const size_t initial = kInitials.find(static_cast<char16_t>(syllable.initial));
        if (initial == std::u16string::npos || syllable.medial == kJamoNone) {
            text += "?";
            continue;
        }
        size_t final = 0;
        if (syllable.finals.size() == 1) final = kFinals.find(static_cast<char16_t>(syllable.finals[0])) + 1;
        if (syllable.finals.size() == 2) final = kFinals.find(static_cast<char16_t>(syllable.cluster)) + 1;
        const uint32_t codePoint = 0xAC00 + static_cast<uint32_t>(initial) * 588 + (syllable.medial - 0x314F) * 28 +
                                   static_cast<uint32_t>(final);
        text += EncodeUtf8(codePoint);
    }
    return text;
}

// The syllables of a Hangul text, as the analyser reads them.
inline std::vector<HangulSyllable> Decompose(const std::string& text) {
    std::vector<HangulSyllable> syllables;
    for (size_t position = 0; position < text.size();) {
        HangulSyllable syllable;
        const size_t taken = DecomposeHangulSyllable(text, position, syllable);
        if (taken == 0) break;
        syllables.push_back(syllable);
        position += taken;
    }
    return syllables;
}

}  // namespace nwsinger2::testing
