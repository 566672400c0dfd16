/*
 * Turns configuration text into maps and sets keyed by jamo. Each public table reader hands a
 * lambda to ReadEach, which gets the trimmed items from ReadItems and passes them on one at a
 * time. The lambda splits its item where the format has two sides, parses all of it, and only then
 * writes to the table, so a bad item leaves no half-made entry. The readers differ mainly in how
 * they parse the right side and in where "-" is accepted.
 */
#include "engine/lyrics/JamoRuleReaders.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr char kItemSeparator = ';';
constexpr char kSetSeparator = ',';
constexpr char kKeyValueSeparator = ':';
constexpr const char* kNoJamo = "-";
// U+3131..U+3163 lie above U+07FF and below U+10000, so each of these letters takes three bytes in
// UTF-8.
constexpr size_t kJamoBytes = 3;
constexpr size_t kPairSize = 2;
constexpr size_t kTripleSize = 3;

// The trimmed, non-empty items of the key's value; false for a null or
// missing key.
bool ReadItems(const Configuration& configuration, const char* key, char separator, std::vector<std::string>& items) {
    if (key == nullptr || !configuration.Contains(key)) return false;
    std::vector<std::string> raw;
    Configuration::ListGetter getter(&raw, separator);
    if (!configuration.GetList(key, getter)) return false;
    // Cleared only once the list was read, so a failed read leaves items as the caller had it. A
    // key whose items are all blank still succeeds, with nothing to parse.
    items.clear();
    for (std::string& item : raw) {
        TrimString(item);
        if (!item.empty()) items.push_back(item);
    }
    return true;
}

// Splits at the first colon.
bool SplitItem(const std::string& item, std::string& left, std::string& right) {
    // Later colons stay in the right part: "J:a:b" gives "J" and "a:b". With "J:" the right part
    // is empty, and it is for the caller to accept or reject that.
    const size_t colon = item.find(kKeyValueSeparator);
    if (colon == std::string::npos) return false;
    left = item.substr(0, colon);
    right = item.substr(colon + 1);
    return true;
}

bool ParseKeyJamo(const std::string& text, Jamo& out) {
    // ParseJamo accepts "-" and gives 0 for it; a table key has to be a real letter, so 0 is
    // turned down here.
    return ParseJamo(text, out) && out != kJamoNone;
}

bool ParseInteger(std::string text, int32_t& out) {
    TrimString(text);
    // Skips one optional sign. A text that is empty or only a sign then has no digits left and
    // fails.
    size_t digits = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (digits == text.size()) return false;
    // Checked up front because strtoll stops quietly at the first foreign character: "12x" would
    // otherwise read as 12.
    for (size_t i = digits; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
    }
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good number. A value such as 3000000000 fits long long and is caught by the int32_t
    // limits instead.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// Reads every item with parse; stops at the first that fails.
template <typename Parse>
bool ReadEach(const Configuration& configuration, const char* key, char separator, Parse parse) {
    std::vector<std::string> items;
    if (!ReadItems(configuration, key, separator, items)) return false;
    for (const std::string& item : items) {
        if (!parse(item)) return false;
    }
    return true;
}

bool ParseExactly(const std::string& text, size_t count, bool allowNone, std::vector<Jamo>& out) {
    // "-" counts as a member here, so with count 2 the text "A,-" passes this test and is refused
    // below unless allowNone is set.
    if (!ParseJamoList(text, out) || out.size() != count) return false;
    if (allowNone) return true;
    for (Jamo jamo : out) {
        if (jamo == kJamoNone) return false;
    }
    return true;
}

}  // namespace

bool ParseJamo(const std::string& text, Jamo& out) {
    std::string trimmed = text;
    TrimString(trimmed);
    if (trimmed == kNoJamo) {
        out = kJamoNone;
        return true;
    }
    Jamo jamo = kJamoNone;
    // GetCompatibilityJamo looks only at position 0, so the size test is what rejects a second
    // letter after the first. out keeps its old value on failure.
    if (trimmed.size() != kJamoBytes || GetCompatibilityJamo(trimmed, 0, jamo) != kJamoBytes) return false;
    out = jamo;
    return true;
}

bool ParseJamoList(const std::string& text, std::vector<Jamo>& out) {
    out.clear();
    std::vector<std::string> pieces;
    StringTokenizer split(text, ",", true, &pieces);
    for (const std::string& piece : pieces) {
        Jamo jamo = kJamoNone;
        // A piece of blanks trims to nothing and fails, so "A, ,B" is an error although "A,,B" is
        // not.
        if (!ParseJamo(piece, jamo)) return false;
        out.push_back(jamo);
    }
    return true;
}

bool ReadJamoTextTable(const Configuration& configuration, const char* key, JamoTextTable& table) {
    return ReadEach(configuration, key, kItemSeparator, [&](const std::string& item) {
        std::string left;
        std::string right;
        Jamo jamo = kJamoNone;
        if (!SplitItem(item, left, right) || !ParseKeyJamo(left, jamo)) return false;
        // An empty text is accepted: "J:" maps J to "".
        TrimString(right);
        table[jamo] = right;
        return true;
    });
}

bool ReadJamoListTable(const Configuration& configuration, const char* key, JamoListTable& table) {
    return ReadEach(configuration, key, kItemSeparator, [&](const std::string& item) {
        std::string left;
        std::string right;
        Jamo jamo = kJamoNone;
        if (!SplitItem(item, left, right) || !ParseKeyJamo(left, jamo)) return false;
        std::vector<std::string> pieces;
        // Runs of commas are not merged here, unlike in ParseJamoList: "K1,,K2" yields an empty
        // piece, which ParseJamo rejects.
        StringTokenizer split(right, ",", false, &pieces);
        // The tokenizer drops an empty last piece; a trailing comma still fails.
        if (pieces.empty() || right.back() == ',') return false;
        std::vector<Jamo> list;
        for (const std::string& piece : pieces) {
            Jamo member = kJamoNone;
            if (!ParseJamo(piece, member)) return false;
            list.push_back(member);
        }
        table[jamo] = list;
        return true;
    });
}

bool ReadJamoIntegerTable(const Configuration& configuration, const char* key, JamoIntegerTable& table) {
    return ReadEach(configuration, key, kItemSeparator, [&](const std::string& item) {
        std::string left;
        std::string right;
        Jamo jamo = kJamoNone;
        int32_t value = 0;
        if (!SplitItem(item, left, right) || !ParseKeyJamo(left, jamo) || !ParseInteger(right, value)) return false;
        table[jamo] = value;
        return true;
    });
}

bool ReadJamoMapTable(const Configuration& configuration, const char* key, JamoMapTable& table) {
    return ReadEach(configuration, key, kItemSeparator, [&](const std::string& item) {
        std::string left;
        std::string right;
        Jamo jamo = kJamoNone;
        Jamo value = kJamoNone;
        // The value may be "-", which stores kJamoNone for the key. A lookup must therefore tell a
        // stored 0 from a missing key.
        if (!SplitItem(item, left, right) || !ParseKeyJamo(left, jamo) || !ParseJamo(right, value)) return false;
        table[jamo] = value;
        return true;
    });
}

bool ReadJamoSet(const Configuration& configuration, const char* key, JamoSet& set) {
    return ReadEach(configuration, key, kSetSeparator, [&](const std::string& item) {
        Jamo jamo = kJamoNone;
        if (!ParseKeyJamo(item, jamo)) return false;
        set.insert(jamo);
        return true;
    });
}

bool ReadJamoPairRules(const Configuration& configuration, const char* key, JamoPairRules& rules) {
    return ReadEach(configuration, key, kItemSeparator, [&](const std::string& item) {
        std::string left;
        std::string right;
        std::vector<Jamo> from;
        std::vector<Jamo> to;
        // "A,B:C,-" stores {A,B} -> {C,0}, while "A,-:C,D" fails: only the result may hold none.
        if (!SplitItem(item, left, right) || !ParseExactly(left, kPairSize, false, from) ||
            !ParseExactly(right, kPairSize, true, to)) {
            return false;
        }
        rules[{from[0], from[1]}] = {to[0], to[1]};
        return true;
    });
}

bool ReadJamoTripleRules(const Configuration& configuration, const char* key, JamoTripleRules& rules) {
    return ReadEach(configuration, key, kItemSeparator, [&](const std::string& item) {
        std::string left;
        std::string right;
        std::vector<Jamo> from;
        std::vector<Jamo> to;
        // Three jamo are matched but two come out, so the two sides are checked against different
        // counts.
        if (!SplitItem(item, left, right) || !ParseExactly(left, kTripleSize, false, from) ||
            !ParseExactly(right, kPairSize, true, to)) {
            return false;
        }
        rules[{from[0], from[1], from[2]}] = {to[0], to[1]};
        return true;
    });
}

}  // namespace nwsinger2
