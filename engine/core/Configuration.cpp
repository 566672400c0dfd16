/*
 * Keeps settings as text under string keys and converts them when asked. Load parses lines of key
 * and value, while FromStream and ToStream use the map helpers' stored form; both ways of reading
 * clear the old entries first. The typed getters start from Get, which gives an empty string for a
 * missing key, so missing and empty count as the same there. Lists and tables are split on each
 * call and handed item by item to a getter object, which can end the process by answering false.
 */
#include "engine/core/Configuration.h"

#include "engine/core/NumberConversions.h"
#include "engine/core/StreamTokenizer.h"
#include "engine/core/StreamableMap.h"
#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

constexpr const char* kCommentMark = ";;;";
constexpr char kEscape = '\\';

bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// Splits at separator; a backslash makes a following separator literal and is
// kept before anything else. Every item but an empty last one goes to add,
// and a false from add ends the split with false.
template <typename Add>
bool SplitEscaped(const std::string& value, char separator, Add add) {
    // With ',' as separator, "a\,b,c" gives "a,b" and "c", and "a,,b" gives an empty middle item,
    // but "a," gives only "a". A doubled backslash stays doubled and does not protect a separator
    // after it.
    std::string item;
    bool escaped = false;
    for (char c : value) {
        if (escaped) {
            if (c != separator) item += kEscape;
            item += c;
            escaped = false;
        } else if (c == kEscape) {
            escaped = true;
        } else if (c == separator) {
            if (!add(item)) return false;
            item.clear();
        } else {
            item += c;
        }
    }
    if (escaped) item += kEscape;
    return item.empty() || add(item);
}

}  // namespace

bool Configuration::ListGetter::Add(const std::string& item) {
    target_->push_back(item);
    return true;
}

bool Configuration::TableGetter::Add(const std::string& key, const std::string& value) {
    // A repeated key is refused and the first value stays, which makes GetTable return false.
    return target_->emplace(key, value).second;
}

IInputStream& Configuration::FromStream(IInputStream& stream) {
    Clear();
    StreamReadableMap readable(&entries_);
    return readable.FromStream(stream);
}

IOutputStream& Configuration::ToStream(IOutputStream& stream) {
    StreamWritableMap writable(&entries_);
    return writable.ToStream(stream);
}

// Returns false on a line with nothing before '=' or on a stream failure; entries read until then
// remain. A key that occurs twice keeps its last value.
bool Configuration::Load(IInputStream& stream) {
    Clear();
    StreamTokenizer lines(&stream);
    lines.SetSeparators("\r\n");
    while (lines.GetNextToken()) {
        std::string line = lines.GetToken();
        // The mark is searched before quotes are looked at, so it cuts the line even inside a
        // quoted value.
        const size_t comment = line.find(kCommentMark);
        if (comment != std::string::npos) line.erase(comment);
        TrimString(line);
        if (line.empty()) continue;
        std::string key;
        std::string value;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            // A line without '=' is stored under the empty key, so a later such line replaces it.
            value = line;
        } else {
            key = line.substr(0, equals);
            TrimString(key);
            if (key.empty()) return false;
            const size_t start = FindFirstNonSpace(line, equals + 1);
            if (start != std::string::npos) value = line.substr(start);
        }
        // Quotes go after trimming, so blanks inside them survive. Both ends must be the same
        // quote character, and the length check keeps a lone quote from counting as a pair.
        if (value.size() >= 2 && value.front() == value.back() && IsQuote(value.front())) {
            value = value.substr(1, value.size() - 2);
        }
        entries_[key] = value;
    }
    return !lines.HasStreamFailed();
}

// The reference points into the map or to a shared empty string, so it must not be kept across a
// reload.
const std::string& Configuration::Get(const std::string& key) const {
    static const std::string empty;
    const auto found = entries_.find(key);
    return found == entries_.end() ? empty : found->second;
}

std::string Configuration::GetOrDefault(const std::string& key, const std::string& defaultValue) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? defaultValue : found->second;
}

bool Configuration::GetBool(const std::string& key, bool defaultValue, bool& value) const {
    const std::string& text = Get(key);
    if (text.empty()) {
        value = defaultValue;
    } else if (IsTrueString(text)) {
        value = true;
    } else if (IsFalseString(text)) {
        value = false;
    } else {
        // Unrecognized text leaves value untouched.
        return false;
    }
    return true;
}

namespace {

// Missing or empty gives the default; blanks only give 0.
template <typename Number, typename Convert>
bool GetTrimmedNumber(const std::string& stored, Number defaultValue, Number& value, Convert convert) {
    if (stored.empty()) {
        value = defaultValue;
        return true;
    }
    std::string text = stored;
    TrimString(text);
    value = text.empty() ? Number{0} : convert(text);
    return true;
}

}  // namespace

bool Configuration::GetDouble(const std::string& key, double defaultValue, double& value) const {
    return GetTrimmedNumber(Get(key), defaultValue, value, ConvertToDouble);
}

bool Configuration::GetUInt64(const std::string& key, uint64_t defaultValue, uint64_t& value) const {
    return GetTrimmedNumber(Get(key), defaultValue, value, ConvertToUInt64);
}

bool Configuration::GetList(const std::string& key, IListGetter& getter) const {
    return SplitEscaped(Get(key), getter.GetSeparator(), [&](const std::string& item) { return getter.Add(item); });
}

bool Configuration::GetTable(const std::string& key, ITableGetter& getter) const {
    std::vector<std::string> rows;
    // This split resolves only escaped row separators; a backslash before a column separator is
    // kept for the second split. With ';' and ',', "a\,x,b;c,d" gives the rows "a,x" to "b" and
    // "c" to "d".
    SplitEscaped(Get(key), getter.GetSeparator(), [&](const std::string& row) {
        rows.push_back(row);
        return true;
    });
    for (const std::string& row : rows) {
        if (row.empty()) continue;
        std::vector<std::string> cells;
        SplitEscaped(row, getter.GetColumnSeparator(), [&](const std::string& cell) {
            cells.push_back(cell);
            return true;
        });
        // A row such as "a," yields one cell and fails, since an empty last cell is dropped. Rows
        // added before the failure stay with the getter.
        if (cells.size() != 2 || !getter.Add(cells[0], cells[1])) return false;
    }
    return true;
}

}  // namespace nwsinger2
