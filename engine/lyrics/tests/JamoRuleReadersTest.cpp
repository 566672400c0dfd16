/*
 * Tests the readers that turn configuration text into Korean letter tables. A reader looks up one
 * key, splits its value at semicolons into items and stores each item in the table it is given. It
 * returns false at an item it cannot read, while what was stored earlier stays. A dash stands for
 * no letter and is kept as 0, which is allowed only in certain places.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/lyrics/JamoRuleReaders.h"

using namespace nwsinger2;

namespace {

constexpr Jamo kG = 0x3131;   // ㄱ
constexpr Jamo kN = 0x3134;   // ㄴ
constexpr Jamo kS = 0x3145;   // ㅅ
constexpr Jamo kNg = 0x3147;  // ㅇ
constexpr Jamo kGs = 0x3133;  // ㄳ
constexpr Jamo kD = 0x3137;   // ㄷ
constexpr Jamo kJ = 0x3148;   // ㅈ
constexpr Jamo kI = 0x3163;   // ㅣ

// Puts the value under "KEY", so a reader asked for another name finds nothing.
Configuration With(const std::string& value) {
    Configuration configuration;
    configuration.Set("KEY", value);
    return configuration;
}

}  // namespace

TEST(JamoRuleReaders, ParseJamoTakesOneLetterOrADash) {
    const struct {
        const char* text;
        bool parsed;
        Jamo jamo;
    } cases[] = {
        {" ㄱ ", true, kG}, {"-", true, 0}, {"ㅣ", true, kI},       {"가", false, 0},  {"ㄱㄴ", false, 0},
        {"k", false, 0},    {"", false, 0}, {"\xE3\x84", false, 0}, {"㄰", false, 0}, {"ㆎ", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value that no case expects, so a parsed dash must really write 0.
        Jamo jamo = 0xFFFF;
        EXPECT_EQ(ParseJamo(c.text, jamo), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_EQ(jamo, c.jamo) << c.text;
        }
    }
    std::vector<Jamo> list;
    // Empty items are passed over once a letter has been read, but not at the start.
    EXPECT_TRUE(ParseJamoList("ㄱ,,ㄴ,", list));
    EXPECT_EQ(list, (std::vector<Jamo>{kG, kN}));
    EXPECT_FALSE(ParseJamoList(",ㄱ", list));
}

TEST(JamoRuleReaders, TextTable) {
    JamoTextTable table;
    EXPECT_TRUE(ReadJamoTextTable(With("ㄱ:k/g; ㄴ : n ;;"), "KEY", table));
    EXPECT_EQ(table, (JamoTextTable{{kG, "k/g"}, {kN, "n"}}));
    table.clear();
    EXPECT_TRUE(ReadJamoTextTable(With("ㄱ:"), "KEY", table));
    EXPECT_EQ(table, (JamoTextTable{{kG, ""}}));
    // A second colon does not fail the read, and the later item for the same letter replaces the
    // earlier one.
    EXPECT_TRUE(ReadJamoTextTable(With("ㄱ:a:b;ㄱ:c"), "KEY", table));
    EXPECT_EQ(table.at(kG), "c");
    // The reader sees a backslash before the semicolon, which makes it part of the text and not
    // the end of the item.
    EXPECT_TRUE(ReadJamoTextTable(With("ㄱ:a\\;b"), "KEY", table));
    EXPECT_EQ(table.at(kG), "a;b");
    // A dash cannot be a key. An item without a colon, a missing key and a null key name fail as
    // well.
    EXPECT_FALSE(ReadJamoTextTable(With("-:x"), "KEY", table));
    EXPECT_FALSE(ReadJamoTextTable(With("ㄱ"), "KEY", table));
    EXPECT_FALSE(ReadJamoTextTable(With("ㄱ:x"), "OTHER", table));
    EXPECT_FALSE(ReadJamoTextTable(With("ㄱ:x"), nullptr, table));
}

TEST(JamoRuleReaders, NumberListMapAndSetTables) {
    JamoIntegerTable integers;
    EXPECT_TRUE(ReadJamoIntegerTable(With("ㄳ:1; ㄱ: -2 "), "KEY", integers));
    EXPECT_EQ(integers, (JamoIntegerTable{{kGs, 1}, {kG, -2}}));
    // The value must be one whole number in range, with nothing behind it.
    for (const char* bad : {"ㄳ:1x", "ㄳ:", "ㄳ:99999999999", "ㄳ:+", "ㄳ:1 2"}) {
        EXPECT_FALSE(ReadJamoIntegerTable(With(bad), "KEY", integers)) << bad;
    }

    JamoListTable lists;
    EXPECT_TRUE(ReadJamoListTable(With("ㄳ:ㄱ,ㅅ"), "KEY", lists));
    EXPECT_EQ(lists.at(kGs), (std::vector<Jamo>{kG, kS}));
    // List tables are stricter than ParseJamoList: an empty item fails wherever it stands.
    for (const char* bad : {"ㄳ:ㄱ,,ㅅ", "ㄳ:ㄱ,", "ㄳ:", "ㄳ:,ㄱ"}) {
        EXPECT_FALSE(ReadJamoListTable(With(bad), "KEY", lists)) << bad;
    }

    JamoMapTable map;
    // A dash is fine as the target and stored as 0, but not as the key.
    EXPECT_TRUE(ReadJamoMapTable(With("ㅅ:ㄷ; ㄱ:-"), "KEY", map));
    EXPECT_EQ(map, (JamoMapTable{{kS, kD}, {kG, 0}}));
    EXPECT_FALSE(ReadJamoMapTable(With("-:ㄷ"), "KEY", map));

    JamoSet set;
    // Sets allow repeated and empty items; only the dash is refused.
    EXPECT_TRUE(ReadJamoSet(With("ㅣ, ㅣ,,ㄱ"), "KEY", set));
    EXPECT_EQ(set, (JamoSet{kG, kI}));
    EXPECT_FALSE(ReadJamoSet(With("ㅣ,-"), "KEY", set));
}

TEST(JamoRuleReaders, PairAndTripleRules) {
    JamoPairRules pairs;
    EXPECT_TRUE(ReadJamoPairRules(With("ㄱ,ㄴ:ㅇ,ㄴ"), "KEY", pairs));
    EXPECT_EQ(pairs.at({kG, kN}), JamoPair(kNg, kN));
    // Reading into the same table replaces the pair stored above. The second target may be a dash,
    // the key letters may not.
    EXPECT_TRUE(ReadJamoPairRules(With("ㄱ,ㄴ:ㅇ,-"), "KEY", pairs));
    EXPECT_EQ(pairs.at({kG, kN}), JamoPair(kNg, 0));
    for (const char* bad : {"ㄱ,-:ㅇ,ㄴ", "ㄱ,ㄴ:ㅇ", "ㄱ:ㅇ,ㄴ", "ㄱ,ㄴ,ㄷ:ㅇ,ㄴ", "ㄱ,ㄴ ㅇ,ㄴ"}) {
        EXPECT_FALSE(ReadJamoPairRules(With(bad), "KEY", pairs)) << bad;
    }
    JamoTripleRules triples;
    EXPECT_TRUE(ReadJamoTripleRules(With("ㄷ,ㅣ,ㅇ:ㅈ,ㅣ"), "KEY", triples));
    EXPECT_EQ(triples.at({kD, kI, kNg}), JamoPair(kJ, kI));
    EXPECT_FALSE(ReadJamoTripleRules(With("ㄷ,ㅣ:ㅈ,ㅣ"), "KEY", triples));
    EXPECT_FALSE(ReadJamoTripleRules(With("ㄷ,ㅣ,-:ㅈ,ㅣ"), "KEY", triples));
}

TEST(JamoRuleReaders, LaterBadItemKeepsTheEarlierOnes) {
    JamoPairRules pairs;
    EXPECT_FALSE(ReadJamoPairRules(With("ㄱ,ㄴ:ㅇ,ㄴ; bad"), "KEY", pairs));
    // The good first item is kept, so only the return value tells that the rules are incomplete.
    EXPECT_EQ(pairs.size(), 1u);
}
