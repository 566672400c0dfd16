#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/IStringIdMapper.h"
#include "engine/text/CharReplacer.h"
#include "engine/text/CrfClassifier.h"
#include "engine/text/TextCharacters.h"
#include "engine/text/WordDictionary.h"

namespace nwsinger2 {

// Where the syllables of a written word end, as one count a byte of the word:
// the count at a character's last byte is how many syllables end there, and
// the last byte always ends one. The analysers look a word up in the user's
// dictionary, then the system's, as written and then lowered; the syllable CRF
// estimates the lowered word that neither knows. Each language says how its
// characters are stepped through and how a dictionary's syllable ends read.

// Reads one field of a "SYLLABLE" value into the 1-based character number
// that ends a syllable; false for a field the language rejects.
using SyllableEndParser = std::function<bool(const std::string& field, int64_t& end)>;

// The ladder above: lookUp(dictionary, word) for each dictionary and form,
// then estimate(lowered word). False when every step fails or one throws.
bool SeparateSyllables(const std::string& text, const WordDictionary& userDictionary,
                       const WordDictionary& systemDictionary,
                       const std::function<bool(const WordDictionary&, const std::string&)>& lookUp,
                       const std::function<std::string(const std::string&)>& lower,
                       const std::function<bool(const std::string&)>& estimate);

// The counts from the first "SYLLABLE" value among the dictionary's
// candidates for the word's replaced form: "|" between the fields, which never
// decrease and lie within the word. False for an unknown word, a missing
// value or a field that is rejected, below 1, decreasing or past the end.
bool GetDictionarySyllableCounts(const WordDictionary& dictionary, const IStringIdMapper& wordIds,
                                 const CharReplacer& replacer, const std::string& text, const CharacterLength& lengthAt,
                                 const SyllableEndParser& parseEnd, std::vector<uint64_t>& boundaries);

// The counts the CRF labels, one row a character of the word's replaced form.
// False when the CRF is not loaded, the replaced form is empty or the CRF
// fails; throws std::logic_error naming caller when it labels a different
// number of rows.
bool EstimateSyllableCounts(CrfClassifier& crf, const CharReplacer& replacer, const std::string& text,
                            const CharacterLength& lengthAt, const std::string& caller,
                            std::vector<uint64_t>& boundaries);

}  // namespace nwsinger2
