/*
 * Maps written text to pinyin by its longest known beginning. Load fills the map and tracks the
 * longest key, and Find shortens the text from that length until a key fits, returning pointers
 * into the map together with the number of bytes matched.
 */
#include "engine/lyrics/PinyinTable.h"

#include <algorithm>
#include <vector>

#include "engine/core/StreamTokenizer.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kPinyinLineSeparators = "\r\n";
constexpr char kComment = '#';

}  // namespace

const std::string& PinyinTable::Result::GetValue() const {
    // The value is returned by reference, so a result that found nothing needs a string that
    // outlives the call.
    static const std::string empty;
    return value_ != nullptr ? *value_ : empty;
}

bool PinyinTable::Load(IInputStream& stream) {
    Clear();
    StreamTokenizer lines(&stream);
    lines.SetSeparators(kPinyinLineSeparators);
    while (lines.GetNextToken()) {
        std::string line = lines.GetToken();
        const size_t comment = line.find(kComment);
        // Cut before splitting, so a line holding only a comment has no fields and is skipped, not
        // rejected.
        if (comment != std::string::npos) line.erase(comment);
        std::vector<std::string> fields;
        StringTokenizer split(line, GetSpaceCharacters(), true, &fields);
        if (fields.empty()) continue;
        if (fields.size() == 1) return false;
        longestKey_ = std::max<uint64_t>(longestKey_, fields[0].size());
        // Fields after the second are ignored.
        if (!entries_.emplace(fields[0], fields[1]).second) return false;
    }
    return !lines.HasStreamFailed();
}

void PinyinTable::Clear() {
    entries_.clear();
    longestKey_ = 0;
}

PinyinTable::Result PinyinTable::Find(const std::string& text) const {
    // length is unsigned, so the loop has to end at 1; going on below 0 would wrap round.
    for (uint64_t length = std::min<uint64_t>(text.size(), longestKey_); length >= 1; --length) {
        const auto found = entries_.find(text.substr(0, length));
        if (found != entries_.end()) return Result(&found->first, &found->second, length);
    }
    return Result();
}

}  // namespace nwsinger2
