/*
 * Takes bracketed pronunciations out of a lyric. ParsePronunciationBrackets repeatedly finds the
 * first bracket pair, has AppendSyllables add its contents to the output and erases the pair, so
 * the lists come out in the order they were written.
 */
#include "engine/lyrics/PronunciationBrackets.h"

#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr char kOpen = '[';
constexpr char kClose = ']';
constexpr const char* kBracketSyllableSeparator = "|";
constexpr const char* kBracketPhonemeSeparator = ",";

// Position of the next character equal to c at or after from, stepping whole
// characters; npos when there is none.
size_t FindChar(const std::string& text, size_t from, char c, const ICharRange* charRange) {
    // Stepping by whole characters matters in encodings such as Shift_JIS, where the second byte
    // of a character can equal "[" or "]". charRange must give a length of at least 1, or the loop
    // would not advance.
    size_t position = from;
    while (position < text.size()) {
        if (text[position] == c) return position;
        position += charRange != nullptr ? charRange->GetCharLength(static_cast<uint8_t>(text[position])) : 1;
    }
    return std::string::npos;
}

void AppendSyllables(const std::string& inside, PronunciationLists& out) {
    std::vector<std::string> pieces;
    StringTokenizer syllables(inside, kBracketSyllableSeparator, false, &pieces);
    for (const std::string& piece : pieces) {
        std::vector<std::string> phonemes;
        std::vector<std::string> tokens;
        StringTokenizer split(piece, kBracketPhonemeSeparator, false, &tokens);
        for (std::string& token : tokens) {
            TrimString(token);
            if (!token.empty()) phonemes.push_back(token);
        }
        if (!phonemes.empty()) out.push_back(phonemes);
    }
}

}  // namespace

bool ParsePronunciationBrackets(std::string& lyric, PronunciationLists& out, const ICharRange* charRange) {
    out.clear();
    TrimString(lyric);
    while (true) {
        // For "ka[k,a|n]x" open is 2 and close is 8: the lists k, a and n are added and "kax"
        // remains. The search restarts at 0 because the erase has shifted the text and 0 is surely
        // a character boundary.
        const size_t open = FindChar(lyric, 0, kOpen, charRange);
        if (open == std::string::npos) {
            TrimString(lyric);
            return true;
        }
        const size_t close = FindChar(lyric, open + 1, kClose, charRange);
        if (close == std::string::npos) return false;
        AppendSyllables(lyric.substr(open + 1, close - open - 1), out);
        lyric.erase(open, close - open + 1);
    }
}

bool StripPronunciationBrackets(std::string& lyric, const ICharRange* charRange) {
    PronunciationLists scratch;
    return ParsePronunciationBrackets(lyric, scratch, charRange);
}

}  // namespace nwsinger2
