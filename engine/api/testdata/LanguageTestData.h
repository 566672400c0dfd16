#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/LanguageDataBlock.h"

namespace nwsinger2::testing {

// One file of a language's data, named as the language-data folder holds it:
// the locale's subfolder, "/", the file name ("en_US/dict.bin").
struct LanguageTestFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The small English package the engine's text tests use (dictionary, user
// dictionary, phrase-tone and syllable models), under the locale "en_US" or
// "en_AU". Among its words "hello" has the syllables he|llo and "water"
// wa|ter; "song" is one syllable by the user dictionary; words it does not
// know end a syllable after every "a" and "e" ("banana": ba|na|na).
std::vector<LanguageTestFile> EnglishTestLanguageData(const std::string& locale = "en_US");

// The small French package the engine's text tests use (dictionary and
// syllable model), under the locale "fr_FR". Among its words "bonjour" has
// the syllables bon|jour and "papillon" pa|pil|lon.
std::vector<LanguageTestFile> FrenchTestLanguageData();

// Blocks that point at the files' bytes, valid while the files live unchanged.
std::vector<LanguageDataBlock> BlocksOf(const std::vector<LanguageTestFile>& files);

}  // namespace nwsinger2::testing
