/*
 * Keeps two parallel tables, one from symbol identifiers to display names and one from the same
 * identifiers to SVG icon texts, and looks rows up in them. Each lookup is a linear scan that
 * returns a copy of the matching row's other half, or an empty value when no row matches. The
 * tables are built during static initialisation, so initialisers in other source files cannot rely
 * on them being filled. A new symbol needs a row in both tables, or its icon lookup comes back
 * empty.
 */
#include "app/document/ExpressionSymbols.h"

namespace cantelo {

namespace {

// Puts the path data unescaped into the d attribute, so it must not hold quotes or angle brackets.
// Coordinates are in a 16 by 16 box, and because fill is none even a closed path shows as an
// outline.
juce::String Icon(const char* path) {
    return juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d=")") + path +
           R"(" fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-linecap="round"/></svg>)";
}

}  // namespace

// Both columns serve as lookup keys, so identifiers and names must each stay unique: the scans
// stop at the first match.
const std::vector<std::pair<juce::Identifier, juce::String>> SpecialSymbolTable{
    {juce::Identifier("SpecialSymbolBreathy"), "Breathy"},
    {juce::Identifier("SpecialSymbolEdgeVoice"), "Edge voice"},
    {juce::Identifier("SpecialSymbolExhale"), "Exhale"},
    {juce::Identifier("SpecialSymbolFalsetto"), "Falsetto"},
    {juce::Identifier("SpecialSymbolHeadFall"), "Head fall"},
    {juce::Identifier("SpecialSymbolPitchFlipUp"), "Pitch flip up"},
    {juce::Identifier("SpecialSymbolRaspy"), "Raspy"},
    {juce::Identifier("SpecialSymbolRolledRs"), "Rolled Rs"},
    {juce::Identifier("SpecialSymbolShakey"), "Shakey"},
    {juce::Identifier("SpecialSymbolSoft"), "Soft"},
    {juce::Identifier("SpecialSymbolStrained"), "Strained"},
    {juce::Identifier("SpecialSymbolTailFall"), "Tail fall"},
    {juce::Identifier("SpecialSymbolWeary"), "Weary"},
    {juce::Identifier("SpecialSymbolWhisper"), "Whisper"},
    {juce::Identifier("SpecialSymbolEdgeEnd"), "Edge End"},
    {juce::Identifier("SpecialSymbolCuteVoice"), "Cute voice"},
    {juce::Identifier("SpecialSymbolChest"), "Chest"},
};

// Holds the same identifiers as the name table. The SVG texts are composed once here, not at each
// lookup.
const std::vector<std::pair<juce::Identifier, juce::String>> SpecialSymbolIcons{
    {juce::Identifier("SpecialSymbolBreathy"), Icon("M2 8 Q5 4 8 8 T14 8")},
    {juce::Identifier("SpecialSymbolEdgeVoice"), Icon("M2 12 L5 4 L8 12 L11 4 L14 12")},
    {juce::Identifier("SpecialSymbolExhale"), Icon("M3 8 H13 M10 5 L13 8 L10 11")},
    {juce::Identifier("SpecialSymbolFalsetto"), Icon("M8 2 V14 M8 2 L13 6")},
    {juce::Identifier("SpecialSymbolHeadFall"), Icon("M2 4 H8 Q12 4 14 12")},
    {juce::Identifier("SpecialSymbolPitchFlipUp"), Icon("M2 12 H8 L10 4 L12 12")},
    {juce::Identifier("SpecialSymbolRaspy"), Icon("M2 8 L4 5 L6 11 L8 5 L10 11 L12 5 L14 8")},
    {juce::Identifier("SpecialSymbolRolledRs"), Icon("M3 8 A2 2 0 1 1 7 8 A2 2 0 1 1 11 8 A2 2 0 1 1 15 8")},
    {juce::Identifier("SpecialSymbolShakey"), Icon("M2 8 Q4 2 6 8 Q8 14 10 8 Q12 2 14 8")},
    {juce::Identifier("SpecialSymbolSoft"), Icon("M3 10 Q8 4 13 10")},
    {juce::Identifier("SpecialSymbolStrained"), Icon("M3 3 L13 13 M13 3 L3 13")},
    {juce::Identifier("SpecialSymbolTailFall"), Icon("M2 4 H10 Q13 4 14 13")},
    {juce::Identifier("SpecialSymbolWeary"), Icon("M2 5 Q8 12 14 5")},
    {juce::Identifier("SpecialSymbolWhisper"), Icon("M3 6 H13 M3 10 H13")},
    {juce::Identifier("SpecialSymbolEdgeEnd"), Icon("M2 8 H10 L12 4 L14 12")},
    {juce::Identifier("SpecialSymbolCuteVoice"), Icon("M8 13 L3 7 A3 3 0 0 1 8 4 A3 3 0 0 1 13 7 Z")},
    {juce::Identifier("SpecialSymbolChest"), Icon("M3 3 H13 V13 H3 Z")},
};

// The comparison is case-sensitive and takes the whole name: "Edge End" finds its row, "Edge end"
// does not.
juce::Identifier FindSpecialSymbolIdentifier(const juce::String& displayName) {
    for (const auto& [identifier, name] : SpecialSymbolTable) {
        if (name == displayName) return identifier;
    }
    return {};
}

juce::String FindSpecialSymbolName(const juce::Identifier& identifier) {
    for (const auto& [rowIdentifier, name] : SpecialSymbolTable) {
        if (rowIdentifier == identifier) return name;
    }
    return {};
}

// Searches the icon table by identifier, not by the row number of the name table, so a difference
// in order would not pair a symbol with the wrong drawing.
juce::String FindSpecialSymbolIcon(const juce::Identifier& identifier) {
    for (const auto& [rowIdentifier, icon] : SpecialSymbolIcons) {
        if (rowIdentifier == identifier) return icon;
    }
    return {};
}

}  // namespace cantelo
