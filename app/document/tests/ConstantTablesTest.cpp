/*
 * Holds the constant tables to the sizes, positions and lookups that other code can depend on. The
 * tests read rows by fixed index, run the lookup functions with known and unknown keys, and parse
 * the embedded icons as XML. The last test compares the expression names with the source text list
 * of the translations, read from the source tree at run time. Moving, adding or dropping a row
 * will therefore often need a matching change here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/common/LanguageTables.h"
#include "app/document/EditToolTable.h"
#include "app/document/FileExtensions.h"
#include "app/document/GlobalParameterTables.h"
#include "app/document/MusicalNames.h"
#include "app/document/SettingsTexts.h"
#include "app/document/ExpressionSymbols.h"

namespace cantelo {

TEST(ConstantTables, MusicalNamesHaveTheirSizesAndAnchors) {
    EXPECT_EQ(DynamicsNames.size(), 11);
    EXPECT_EQ(DynamicsNames[5], "N");
    EXPECT_EQ(MajorKeyNames.size(), 15);
    // Index 7 is the middle of the 15 keys, with seven on either side, and the minor list has its
    // relative key at the same index: C and Am.
    EXPECT_EQ(MajorKeyNames[7], "C");
    EXPECT_EQ(MinorKeyNames[7], "Am");
    EXPECT_EQ(MinorKeyNames[14], "A#m");
    EXPECT_EQ(BeatTypeNames.joinIntoString(","), "1,2,4,8,16,32");
    EXPECT_EQ(KeyPickerMajorNames[6], "F#");
    EXPECT_EQ(KeyPickerMajorNames[7], "Db");
    EXPECT_EQ(KeyPickerMinorNames.size(), 12);
    EXPECT_EQ(PitchClassNames.joinIntoString(" "), "C C# D Eb E F F# G G# A Bb B");
    // The valid indices are 0 to 10. A juce StringArray read past its end gives an empty string
    // instead of failing.
    EXPECT_EQ(DynamicsNames[11], "");
}

TEST(ConstantTables, HalfWidthLyricMarksHoldTheDollarTwice) {
    ASSERT_EQ(HalfWidthLyricMarks.size(), 6);
    // With the same text at 1 and 4, a search by text stops at 1, so the mark at 4 can be told
    // apart only by its index.
    EXPECT_EQ(HalfWidthLyricMarks[1], "$");
    EXPECT_EQ(HalfWidthLyricMarks[4], "$");
    EXPECT_EQ(HalfWidthLyricMarks[3], "#");
}

TEST(ConstantTables, SpecialSymbolsLookUpBothWaysAndHaveIcons) {
    ASSERT_EQ(SpecialSymbolTable.size(), 17u);
    ASSERT_EQ(SpecialSymbolIcons.size(), 17u);
    EXPECT_EQ(FindSpecialSymbolIdentifier("Edge End"), juce::Identifier("SpecialSymbolEdgeEnd"));
    // An unknown name gives an invalid identifier, which callers have to test for before using it
    // as a property name.
    EXPECT_FALSE(FindSpecialSymbolIdentifier("Yodel").isValid());
    EXPECT_EQ(FindSpecialSymbolName(juce::Identifier("SpecialSymbolRolledRs")), "Rolled Rs");
    for (const auto& [identifier, name] : SpecialSymbolTable) {
        const auto svg = juce::parseXML(FindSpecialSymbolIcon(identifier));
        // Malformed XML parses to null, so this must stop the test before the next line uses the
        // pointer.
        ASSERT_NE(svg, nullptr) << name;
        EXPECT_TRUE(svg->hasTagName("svg")) << name;
    }
}

TEST(ConstantTables, GlobalParameterSkews) {
    ASSERT_EQ(GlobalParameterDescriptors.size(), 5u);
    const auto& husky = GlobalParameterDescriptors[4];
    EXPECT_EQ(husky.shortName, "HUS");
    EXPECT_TRUE(husky.symmetricSkew);
    EXPECT_DOUBLE_EQ(husky.GetSkew(), 0.5);
    EXPECT_DOUBLE_EQ(husky.defaultValue, 0.0);
    const auto& vibratoAmplitude = GlobalParameterDescriptors[1];
    EXPECT_EQ(vibratoAmplitude.property, juce::Identifier("GlobalVibAmp"));
    // The skew is about 0.301, and 0.1 raised to that power is 0.5. With juce's way of applying a
    // skew, the value a tenth of the way up the range sits at the middle of the control.
    EXPECT_DOUBLE_EQ(vibratoAmplitude.GetSkew(), std::log(0.5) / std::log(0.1));
    EXPECT_DOUBLE_EQ(GlobalParameterDescriptors[0].GetSkew(), 1.0);
    EXPECT_DOUBLE_EQ(GlobalParameterDescriptors[3].interval, 0.05);
    // A copied row shares its texts.
    const GlobalParameterDescriptor copy = husky;
    // Equal addresses prove that the text buffer is shared; comparing the strings would also pass
    // for separate buffers.
    EXPECT_EQ(copy.displayName.getCharPointer().getAddress(), husky.displayName.getCharPointer().getAddress());
    // The index map repeats the order of the descriptor rows, so reordering the rows without
    // updating the map fails here.
    for (const auto& [identifier, index] : GlobalParameterIndices)
        EXPECT_EQ(GlobalParameterDescriptors[static_cast<size_t>(index)].property, identifier);
    EXPECT_EQ(GlobalParameterActionNames[3], "Global Alpha Details");
    ASSERT_EQ(CurveKinds.size(), 6u);
    // The kind is a number of its own and not the row: row 4 holds kind 6.
    EXPECT_EQ(CurveKinds[4].kind, 6);
    EXPECT_EQ(CurveKinds[5].controlPointId, juce::Identifier("HuskyCTick"));
}

TEST(ConstantTables, EditToolsStepAroundTheirRows) {
    ASSERT_EQ(EditToolDescriptors.size(), 7u);
    EXPECT_EQ(EditToolDescriptors[0].code, "NOTE");
    // The note tool edits no curve, which its row marks with -1, so the value must not be used as
    // an index.
    EXPECT_EQ(EditToolDescriptors[0].curveKind, -1);
    EXPECT_FALSE(EditToolDescriptors[0].curveTool);
    EXPECT_EQ(EditToolDescriptors[6].code, "HUS");
    EXPECT_EQ(EditToolDescriptors[6].commandId, 33);
    // Stepping wraps at both ends: after row 6 comes row 0, and before row 0 comes row 6.
    EXPECT_EQ(EditToolDescriptors[NextEditToolIndex(6)].code, "NOTE");
    EXPECT_EQ(EditToolDescriptors[PreviousEditToolIndex(0)].code, "HUS");
    EXPECT_EQ(NextEditToolIndex(2), 3);
    for (const auto& tool : EditToolDescriptors) EXPECT_NE(juce::parseXML(tool.icon), nullptr) << tool.code;
}

TEST(ConstantTables, LanguagesAndSettingsTexts) {
    EXPECT_EQ(FindVoiceLanguage(0).romajiModeLocale, "ja_JPr");
    EXPECT_EQ(FindVoiceLanguage(6).noteLanguageCode, 7);
    // A number without a language of its own falls back to the ja_JP row, so the lookup still
    // yields a usable locale.
    EXPECT_EQ(FindVoiceLanguage(42).locale, "ja_JP");
    // Codes and names are parallel lists matched by index, so an entry added to one needs its
    // partner in the other.
    ASSERT_EQ(DisplayLanguageCodes.size(), DisplayLanguageNames.size());
    EXPECT_EQ(DisplayLanguageNames[0], juce::String::fromUTF8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"));
    // The literal is split because a hex escape takes in as many hex digits as follow: the "a" of
    // "ais" would otherwise become part of \xa7.
    EXPECT_EQ(DisplayLanguageNames[5], juce::String::fromUTF8("Fran\xc3\xa7"
                                                              "ais"));
    EXPECT_EQ(EnglishPhonemes.size(), 45);
    EXPECT_EQ(EnglishPhonemes[44], "cl");
    EXPECT_EQ(NumericValueDisplayModes[2], "Current value + Difference");
    // The default must be an array before its elements mean anything, since size() gives 0 for a
    // var that is not one.
    ASSERT_TRUE(DefaultMouseWheelDirection.isArray());
    EXPECT_EQ(DefaultMouseWheelDirection.size(), 3);
    EXPECT_FALSE(static_cast<bool>(DefaultMouseWheelDirection[2]));
    EXPECT_EQ(MidiTextEncodings[1], "Shift_JIS");
}

TEST(ConstantTables, FileExtensionLists) {
    EXPECT_EQ(FileExtensions::QspOrQspt.joinIntoString(","), "qsp,qspt");
    EXPECT_EQ(FileExtensions::MusicXml.joinIntoString(","), "xml,musicxml");
    EXPECT_EQ(DottedFileExtensions::Midi.joinIntoString(","), ".mid,.midi");
    EXPECT_EQ(DottedFileExtensions::Svp[0], ".svp");
}

namespace {

// The program's list of translated texts, as the translation tables hold their keys.
std::set<juce::String> TranslatedTexts() {
    // Drops the first and last character of each line and turns a written \n into a real line
    // break. A line of ten characters keeps the middle eight, and one shorter than two is skipped.
    juce::StringArray lines;
    juce::File(CANTELO_SOURCE_DIR).getChildFile("app/translations/tables/source_texts.txt").readLines(lines);
    std::set<juce::String> texts;
    for (const auto& line : lines)
        if (line.length() >= 2) texts.insert(line.substring(1, line.length() - 1).replace("\\n", "\n"));
    return texts;
}

}  // namespace

// The expression names reach the note menus, badges and the property panel through
// a translation of the table's text, so each one must be a key of the tables.
TEST(ConstantTables, EveryExpressionNameShownIsATranslatedText) {
    const auto texts = TranslatedTexts();
    // A missing or unreadable list leaves the set empty; stopping here reports that once instead
    // of once for each name.
    ASSERT_GT(texts.size(), 100u);
    for (const auto& [identifier, name] : SpecialSymbolTable)
        EXPECT_EQ(texts.count(name), 1u) << "\"" << name << "\" (" << identifier.toString()
                                         << ") is missing from app/translations/tables";
}

}  // namespace cantelo
