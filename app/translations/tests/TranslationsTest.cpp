/*
 * Checks the translation tables against the list of source texts, and that list against the
 * program's own code. One helper reads the quoted texts from the list; another scans the source
 * tree for literals passed to the translation calls. Both undo escapes the same way, so their
 * results compare as plain strings. The tests need the source tree on disk at run time, and the
 * one that installs tables changes JUCE's global mappings.
 */
#include "app/translations/Translations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace cantelo {

namespace {

const juce::File kSourceRoot{CANTELO_SOURCE_DIR};

// Turns \n and \t into the control characters and drops the backslash before anything else, so \"
// gives a quote. A lone backslash at the end of the text is kept.
std::string UnescapeTableText(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            result += text[i];
            continue;
        }
        const char escaped = text[++i];
        result += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return result;
}

// Each non-empty line holds one text in double quotes, which are cut off before unescaping.
std::vector<std::string> ReadSourceTexts() {
    juce::StringArray lines;
    kSourceRoot.getChildFile("app/translations/tables/source_texts.txt").readLines(lines);
    std::vector<std::string> texts;
    for (const auto& line : lines) {
        if (line.isEmpty()) continue;
        const std::string quoted = line.toStdString();
        EXPECT_TRUE(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"') << quoted;
        texts.push_back(UnescapeTableText(quoted.substr(1, quoted.size() - 2)));
    }
    return texts;
}

// The literals handed to TRANS or juce::translate, and those marked NEEDS_TRANS where a
// table holds them for a later TRANS of a variable, adjacent literals joined as the
// compiler joins them.
void CollectTranslatedLiterals(const std::string& code, std::set<std::string>& found) {
    // NEEDS_TRANS also contains TRANS, but the underscore before it fails the word check below, so
    // only the third token picks it up.
    for (const std::string token : {"TRANS", "translate", "NEEDS_TRANS"}) {
        for (size_t at = code.find(token); at != std::string::npos; at = code.find(token, at + 1)) {
            const bool startsWord =
                at == 0 || !(std::isalnum(static_cast<unsigned char>(code[at - 1])) || code[at - 1] == '_');
            // Spaces may stand before the bracket; anything else there, as in translateAll(, means
            // another name.
            size_t i = at + token.size();
            while (i < code.size() && code[i] == ' ') ++i;
            if (!startsWord || i >= code.size() || code[i] != '(') continue;
            ++i;
            std::string literal;
            bool any = false;
            for (;;) {
                while (i < code.size() && std::isspace(static_cast<unsigned char>(code[i]))) ++i;
                if (i >= code.size() || code[i] != '"') break;
                // Steps over a backslash together with the character after it, so an escaped quote
                // does not end the literal.
                size_t end = i + 1;
                while (end < code.size() && code[end] != '"') end += code[end] == '\\' ? 2 : 1;
                literal += UnescapeTableText(code.substr(i + 1, end - i - 1));
                any = true;
                i = end + 1;
            }
            // A call on a variable, such as TRANS(name), has no literal and adds nothing, not even
            // an empty string.
            if (any) found.insert(literal);
        }
    }
}

std::set<std::string> ProgramTranslatedLiterals() {
    std::set<std::string> found;
    for (const char* top : {"app", "HostApp", "SingerApp"}) {
        for (const auto& file :
             kSourceRoot.getChildFile(top).findChildFiles(juce::File::findFiles, true, "*.cpp;*.h")) {
            // Test code is left out because it translates strings that are deliberately no source
            // texts, as one test below does.
            const juce::String path = file.getFullPathName();
            if (path.contains("/tests/") || path.contains("/fuzz/") || path.contains("/bench/")) continue;
            CollectTranslatedLiterals(file.loadFileAsString().toStdString(), found);
        }
    }
    return found;
}

struct CodeCase {
    const char* code;
    const char* languageName;  // on the chosen table's language line
};

// The first eight rows have tables of their own; the rest show that a bare language, another
// region, swapped case and an empty code all fall to English.
constexpr CodeCase kCodeCases[] = {
    {"ja_JP", "日本語"},  {"zh_CN", "简体中文"},  {"ko_KR", "한국어"},    {"zh_TW", "繁體中文"}, {"fr_FR", "Français"},
    {"es_ES", "Español"}, {"pt_PT", "Português"}, {"id_ID", "Indonesia"}, {"fr", "English"},     {"fr_CA", "English"},
    {"en_US", "English"}, {"FR_fr", "English"},   {"xx_YY", "English"},   {"", "English"},       {"ja", "English"},
};

TEST(Translations, ExactCodesSelectTheirTableAndEveryOtherCodeEnglish) {
    for (const auto& row : kCodeCases) {
        const juce::LocalisedStrings table(Translations::GetTranslationTableText(row.code), false);
        EXPECT_EQ(table.getLanguageName(), juce::String::fromUTF8(row.languageName)) << row.code;
    }
}

// Installs one table after another to show that each replaces the last. An unknown text comes back
// unchanged.
TEST(Translations, InstalledTableIsWhatTransReads) {
    Translations::InstallTranslations("en_US");
    EXPECT_EQ(TRANS("Select lyric language"), "Select lyric language:");
    EXPECT_EQ(TRANS("Preferences"), "Preferences");
    Translations::InstallTranslations("fr_FR");
    EXPECT_EQ(TRANS("Preferences"), juce::String::fromUTF8("Préférences"));
    EXPECT_EQ(TRANS("not a source text"), "not a source text");
    Translations::InstallTranslations("fr");
    EXPECT_EQ(TRANS("Preferences"), "Preferences");
    // The mappings are global to the process, so they are cleared for the tests that run after
    // this one.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
}

// The source texts are distinct, each is found in the table, and the table has as many entries as
// there are sources; together this rules out extra entries as well as missing ones.
TEST(Translations, EveryTableHoldsExactlyTheSourceTexts) {
    const auto sources = ReadSourceTexts();
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(std::set<std::string>(sources.begin(), sources.end()).size(), sources.size()) << "a source text twice";
    for (const auto& row : kCodeCases) {
        const juce::String text = Translations::GetTranslationTableText(row.code);
        EXPECT_FALSE(text.startsWithChar(0xfeff)) << row.code;
        EXPECT_FALSE(text.containsChar('\r')) << row.code;
        juce::StringArray lines;
        lines.addLines(text);
        int entries = 0;
        // Entry lines start with a quote; the header lines, such as the language name, do not and
        // are not counted.
        for (const auto& line : lines) entries += line.startsWithChar('"') ? 1 : 0;
        EXPECT_EQ(entries, static_cast<int>(sources.size())) << row.code;

        const juce::LocalisedStrings table(text, false);
        // Returned by translate only when the table has no entry, which tells a missing text from
        // one translated as itself.
        const juce::String missing = "\x01missing";
        for (const auto& source : sources)
            EXPECT_NE(table.translate(juce::String::fromUTF8(source.c_str()), missing), missing)
                << row.code << " lacks \"" << source << "\"";
    }
}

// The caption alone gains a colon, so its key and its English text differ.
TEST(Translations, EnglishKeepsEverySourceTextButTheLyricLanguageCaption) {
    const juce::LocalisedStrings english(Translations::GetTranslationTableText("en_US"), false);
    for (const auto& source : ReadSourceTexts()) {
        const juce::String text = juce::String::fromUTF8(source.c_str());
        EXPECT_EQ(english.translate(text), text == "Select lyric language" ? "Select lyric language:" : text);
    }
}

TEST(Translations, EveryTranslatedLiteralOfTheProgramIsASourceText) {
    const auto sources = ReadSourceTexts();
    const std::set<std::string> known(sources.begin(), sources.end());
    const auto literals = ProgramTranslatedLiterals();
    // Guards against a scan that finds few or no files, which would let the loop below pass
    // without checking much.
    EXPECT_GT(literals.size(), 50u);
    for (const auto& literal : literals)
        EXPECT_TRUE(known.count(literal) != 0)
            << "\"" << literal << "\" goes into tables/source_texts.txt and, translated, into every table";
}

// The two parts of the first call join across a line break, and the escaped \n in them becomes a
// real newline.
TEST(Translations, LiteralScannerJoinsAdjacentLiteralsAndSkipsOtherNames) {
    std::set<std::string> found;
    CollectTranslatedLiterals(
        "x = TRANS(\"One \"\n    \"two\\n\"); juce::translate (\"Three\"); "
        "MyTRANS(\"no\"); translateAll(\"no\"); TRANS(name); rows[] = {NEEDS_TRANS(\"Four\")};",
        found);
    EXPECT_EQ(found, (std::set<std::string>{"One two\n", "Three", "Four"}));
}

}  // namespace

}  // namespace cantelo
