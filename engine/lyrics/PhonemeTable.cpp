/*
 * Keeps a dictionary from text keys to phoneme lists. Load passes each line to AddLine, which cuts
 * off the comment, splits the rest and stores the entry. AddLine also keeps longestKey_ up to
 * date, which Search relies on to bound its first try, while Find needs an exact key.
 */
#include "engine/lyrics/PhonemeTable.h"

#include <algorithm>

#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kPhonemeLineSeparators = "\r\n";
constexpr char kCommentOpen = '(';
constexpr char kCommentClose = ')';

}  // namespace

bool PhonemeTable::Load(IInputStream& stream, bool append) {
    if (!append) Clear();
    StreamTokenizer lines(&stream);
    lines.SetSeparators(kPhonemeLineSeparators);
    while (lines.GetNextToken()) {
        if (!AddLine(lines.GetToken())) return false;
    }
    return !lines.HasStreamFailed();
}

bool PhonemeTable::AddLine(const std::string& line) {
    auto result = std::make_unique<Result>();
    std::string body = line;
    const size_t open = line.find(kCommentOpen);
    if (open != std::string::npos) {
        // The first "(" pairs with the last ")", so in "ka k a (x (y) z)" the comment is "x (y)
        // z". Anything after the last ")" is dropped.
        const size_t close = line.rfind(kCommentClose);
        if (close == std::string::npos || close < open) return false;
        result->comment = line.substr(open + 1, close - open - 1);
        body = line.substr(0, open);
    }
    std::vector<std::string> pieces;
    StringTokenizer split(body, GetSpaceCharacters(), true, &pieces);
    // Empty pieces go before the count below, which must see only the key and real phonemes. A
    // blank line or one with only a comment is then accepted without an entry.
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    if (pieces.empty()) return true;
    if (pieces.size() == 1) return false;
    result->key = pieces.front();
    result->phonemes.assign(pieces.begin() + 1, pieces.end());
    // Copied because result is null after the move, and the key's size is still needed.
    const std::string key = result->key;
    if (!entries_.emplace(key, std::move(result)).second) return false;
    longestKey_ = std::max(longestKey_, key.size());
    return true;
}

const PhonemeTable::Result* PhonemeTable::Search(const std::string& text) const {
    // With a longest key of 3, "katta" is tried as "kat", "ka" and "k". Empty text or an empty
    // table skips the loop.
    for (size_t length = std::min(text.size(), longestKey_); length > 0; --length) {
        const auto found = entries_.find(text.substr(0, length));
        if (found != entries_.end()) return found->second.get();
    }
    return nullptr;
}

const PhonemeTable::Result* PhonemeTable::Find(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second.get();
}

void PhonemeTable::Clear() {
    entries_.clear();
    longestKey_ = 0;
}

}  // namespace nwsinger2
