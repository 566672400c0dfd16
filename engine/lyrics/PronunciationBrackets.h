#pragma once

#include <string>

#include "engine/core/ICharRange.h"
#include "engine/lyrics/IConvertable.h"

namespace nwsinger2 {

// A lyric may carry its own pronunciation in square brackets: phonemes
// separated by ",", syllables by "|", as in ka[k,a|n].

// Moves every bracketed part of lyric into out (emptied first; empty tokens
// and empty syllables are dropped) and leaves the trimmed rest in lyric.
// False for a "[" without its "]": lyric and out then keep what the brackets
// before it gave. charRange steps over multi-byte characters (null: bytes).
bool ParsePronunciationBrackets(std::string& lyric, PronunciationLists& out, const ICharRange* charRange);
// The same, keeping only the stripped lyric.
bool StripPronunciationBrackets(std::string& lyric, const ICharRange* charRange);

}  // namespace nwsinger2
