#pragma once

#include <string>

#include "engine/core/IStringIdMapper.h"
#include "engine/core/StreamDictionary.h"
#include "engine/core/StreamForward.h"
#include "engine/text/WordDictionary.h"

// The loading steps the English and French text analysers share.

namespace nwsinger2 {

// Reads the version that opens a compiled dictionary "/dict.bin": anything
// other than 1.0 throws StreamException, its text beginning with caller.
void ReadCompiledDictVersion(IInputStream& stream, const std::string& caller);

// Adds the words of the language's "/user.dict", when the language data has
// one, to the user dictionary, giving new words ids in the word-ID map. True
// when there is none; false when the dictionary refuses it.
bool LoadOptionalUserDictionary(StreamDictionary& dictionary, const char* languageCode, WordDictionary& userDictionary,
                                IStringIdMapper& wordIds);

}  // namespace nwsinger2
