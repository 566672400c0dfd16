/*
 * Parses a list of character rules into a map and rewrites text with it, one UTF-8 character at a
 * time. Initialize hides escaped separators, splits the list into items and parts, trims them and
 * then brings the escaped characters back. ReplaceInText passes each word through ReplaceChar and
 * turns its exceptions into a false result.
 */
#include "engine/text/CharReplacer.h"

#include <stdexcept>

#include "engine/core/MultibyteCharRange.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

struct Escape {
    const char* written;
    char placeholder;
    char meaning;
};

// Escaped characters hide behind control bytes while the rules are split and
// trimmed, so an escaped blank at either end of a part survives the trim.
const Escape kEscapes[] = {{"\\:", '\x01', ':'}, {"\\,", '\x02', ','}, {"\\ ", '\x03', ' '}};

// One pass per escape. For example the rule "\,:x" becomes byte 2, a colon and x, so the split at
// "," leaves it whole and it maps a comma to x.
void Protect(std::string& text) {
    for (const Escape& escape : kEscapes) {
        std::string protectedText;
        for (size_t i = 0; i < text.size();) {
            if (text.compare(i, 2, escape.written) == 0) {
                protectedText += escape.placeholder;
                i += 2;
            } else {
                protectedText += text[i++];
            }
        }
        text.swap(protectedText);
    }
}

void Restore(std::string& text) {
    for (char& c : text) {
        for (const Escape& escape : kEscapes) {
            if (c == escape.placeholder) c = escape.meaning;
        }
    }
}

}  // namespace

bool CharReplacer::Initialize(const Configuration& configuration) {
    replacements_.clear();
    std::string rules = configuration.Get("NORMALIZATION_RULES");
    Protect(rules);
    std::vector<std::string> items;
    StringTokenizer itemTokenizer(rules, ",", false, &items);
    if (items.empty()) return false;
    for (const std::string& item : items) {
        std::vector<std::string> parts;
        StringTokenizer partTokenizer(item, ":", false, &parts);
        if (parts.size() != 2) return false;
        for (std::string& part : parts) {
            // The trim must come before the restore, which would otherwise expose an escaped blank
            // to it.
            TrimString(part);
            Restore(part);
        }
        // emplace does not overwrite, so a repeated source keeps its first replacement and ends
        // the parse.
        if (!replacements_.emplace(parts[0], parts[1]).second) return false;
    }
    return true;
}

std::string CharReplacer::ReplaceChar(const std::string& text, LengthPairs* lengths) const {
    static const Utf8CharRange utf8;
    if (lengths != nullptr) lengths->clear();
    LengthPairs pairs;
    std::string result;
    for (size_t i = 0; i < text.size();) {
        const uint64_t length = utf8.GetCharLength(static_cast<uint8_t>(text[i]));
        // i is below the size here, so the subtraction cannot wrap. A three-byte character with
        // two bytes left throws.
        if (length > text.size() - i) {
            throw std::invalid_argument("CharReplacer::ReplaceChar() Size of multibyte character is wrong.");
        }
        const std::string character = text.substr(i, static_cast<size_t>(length));
        // The lookup takes one character at a time, so only a source of exactly one character can
        // match.
        const auto found = replacements_.find(character);
        const std::string& written = found != replacements_.end() ? found->second : character;
        result += written;
        if (lengths != nullptr) pairs.emplace_back(length, written.size());
        i += static_cast<size_t>(length);
    }
    // Handed over only at the end: after a throw the caller's list is empty, not half filled. A
    // three-byte character replaced by one byte gives the pair (3, 1).
    if (lengths != nullptr) lengths->swap(pairs);
    return result;
}

bool CharReplacer::ReplaceInText(StructuredText& text) const {
    if (replacements_.empty()) return true;
    StructuredText::DataManager& words = text.GetDataManager();
    try {
        for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
            StructuredText::Word* word = words.GetWord(i);
            word->SetText(ReplaceChar(word->GetText()));
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace nwsinger2
