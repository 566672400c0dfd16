/*
 * Turns the digits in each word's text into spoken words and squeezes runs of blanks. Normalize
 * walks a text character by character and hands over at each digit to AppendNumber, which offers
 * ConvertToken different stretches until the transducer reads one, then reports the bytes used so
 * that the walk resumes behind them. The symbol trees translate characters into transducer labels
 * and labels back into words, so trees and network must belong together.
 */
#include "engine/text/EnglishTextNormalizer.h"

#include <vector>

#include "engine/core/StringHelpers.h"
#include "engine/text/WfstDecoder.h"

namespace nwsinger2 {

namespace {

bool IsNumberMark(char c) {
    return c == ',' || c == '.';
}

// Digits, and ',' or '.' directly followed by a digit.
size_t DigitGroupEnd(const std::string& text, size_t position) {
    size_t end = position;
    // A mark counts only with a digit right behind it, which keeps sentence punctuation out:
    // "1,234.50," gives "1,234.50" and "1..2" gives "1".
    while (end < text.size() &&
           (IsDigit(text[end]) || (IsNumberMark(text[end]) && end + 1 < text.size() && IsDigit(text[end + 1])))) {
        ++end;
    }
    return end;
}

size_t DigitRunEnd(const std::string& text, size_t position) {
    size_t end = position;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end;
}

size_t TokenEnd(const std::string& text, size_t position) {
    size_t end = position;
    while (end < text.size() && !IsSpaceChar(text[end])) ++end;
    return end;
}

}  // namespace

// Must read in the order ToStream writes; changing one alone breaks stored data.
IInputStream& EnglishTextNormalizer::FromStream(IInputStream& stream) {
    Clear();
    inputSymbols_.FromStream(stream);
    outputSymbols_.FromStream(stream);
    network_.FromStream(stream);
    return stream;
}

IOutputStream& EnglishTextNormalizer::ToStream(IOutputStream& stream) {
    inputSymbols_.ToStream(stream);
    outputSymbols_.ToStream(stream);
    network_.ToStream(stream);
    return stream;
}

void EnglishTextNormalizer::Clear() {
    network_.Clear();
    inputSymbols_.Clear();
    outputSymbols_.Clear();
}

bool EnglishTextNormalizer::ConvertToken(const std::string& token, std::string& output) const {
    WfstDecoder decoder(network_);
    for (char c : token) {
        if (!decoder.Transit(inputSymbols_.Get(std::string(1, c)))) return false;
    }
    if (!decoder.Finalize() || decoder.GetResultSize() == 0) return false;
    std::vector<uint64_t> labels;
    decoder.GetResult(0, labels);
    std::string words;
    for (const uint64_t label : labels) {
        if (label > outputSymbols_.GetSize()) return false;
        if (!words.empty()) words += ' ';
        words += outputSymbols_.GetString(static_cast<uint32_t>(label));
    }
    output = words;
    return true;
}

// The position must be at a digit: each stretch then holds at least one byte, so Normalize
// advances. Longer stretches are tried first so that a reading of the whole wins over its parts.
// For "1,234kg" these are "1,234kg", "1,234", "1", then the characters of "1,234" singly.
size_t EnglishTextNormalizer::AppendNumber(const std::string& text, size_t position, std::string& output) const {
    std::string words;
    const size_t tokenEnd = TokenEnd(text, position);
    if (ConvertToken(text.substr(position, tokenEnd - position), words)) {
        output += words;
        return tokenEnd - position;
    }
    const size_t groupEnd = DigitGroupEnd(text, position);
    const std::string group = text.substr(position, groupEnd - position);
    if (ConvertToken(group, words)) {
        output += words;
        return group.size();
    }
    const size_t runEnd = DigitRunEnd(text, position);
    if (ConvertToken(text.substr(position, runEnd - position), words)) {
        output += words;
        return runEnd - position;
    }
    // All or nothing: one character without a reading, a ',' or '.' included, puts the group's
    // original characters in the output.
    std::string oneByOne;
    for (char c : group) {
        std::string word;
        if (!ConvertToken(std::string(1, c), word)) {
            output += group;
            return group.size();
        }
        if (!oneByOne.empty()) oneByOne += ' ';
        oneByOne += word;
    }
    output += oneByOne;
    return group.size();
}

bool EnglishTextNormalizer::Normalize(StructuredText& text) const {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        const std::string original = word.GetText();
        std::string output;
        bool spaceWritten = false;
        for (size_t p = 0; p < original.size();) {
            const char c = original[p];
            if (IsSpaceChar(c)) {
                if (!spaceWritten) output += ' ';
                spaceWritten = true;
                ++p;
            } else if (IsDigit(c)) {
                // Sets the number off from what precedes it, as in "a5"; a text that starts with a
                // digit also gains a leading space. Nothing is added behind the number, so
                // leftover letters follow it directly.
                if (!spaceWritten) output += ' ';
                p += AppendNumber(original, p, output);
                spaceWritten = false;
            } else {
                output += c;
                spaceWritten = false;
                ++p;
            }
        }
        word.SetText(output);
    }
    return true;
}

}  // namespace nwsinger2
