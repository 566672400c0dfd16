/*
 * Keeps two constant tables keyed by the same identifiers, one giving English display names and
 * one giving SVG icons, with linear searches over them. Names and icons are looked up by
 * identifier, and an identifier can be found again from its name. A new symbol needs a row in both
 * tables, or one of the lookups comes back empty for it.
 */
#include "app/document/SpecialSymbols.h"

namespace {

// Wraps path data in a complete SVG document with a 16 x 16 view box, stroked in white and
// unfilled. The path goes into a quoted attribute without escaping, so it must not contain a
// double quote.
juce::String Icon(const char* path) {
    return juce::String(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d=")") + path +
           R"(" fill="none" stroke="#FFFFFF" stroke-width="1.5" stroke-linecap="round"/></svg>)";
}

}  // namespace

// NEEDS_TRANS only marks a literal for translation and leaves it unchanged, so the table holds the
// English texts and a caller translates them for display.
const std::vector<std::pair<juce::Identifier, juce::String>> SpecialSymbolTable{
    {juce::Identifier("SpecialSymbolBreathy"), NEEDS_TRANS("Breathy")},
    {juce::Identifier("SpecialSymbolEdgeVoice"), NEEDS_TRANS("Edge voice")},
    {juce::Identifier("SpecialSymbolExhale"), NEEDS_TRANS("Exhale")},
    {juce::Identifier("SpecialSymbolFalsetto"), NEEDS_TRANS("Falsetto")},
    {juce::Identifier("SpecialSymbolHeadFall"), NEEDS_TRANS("Head fall")},
    {juce::Identifier("SpecialSymbolPitchFlipUp"), NEEDS_TRANS("Pitch flip up")},
    {juce::Identifier("SpecialSymbolRaspy"), NEEDS_TRANS("Raspy")},
    {juce::Identifier("SpecialSymbolRolledRs"), NEEDS_TRANS("Rolled Rs")},
    {juce::Identifier("SpecialSymbolShakey"), NEEDS_TRANS("Shakey")},
    {juce::Identifier("SpecialSymbolSoft"), NEEDS_TRANS("Soft")},
    {juce::Identifier("SpecialSymbolStrained"), NEEDS_TRANS("Strained")},
    {juce::Identifier("SpecialSymbolTailFall"), NEEDS_TRANS("Tail fall")},
    {juce::Identifier("SpecialSymbolWeary"), NEEDS_TRANS("Weary")},
    {juce::Identifier("SpecialSymbolWhisper"), NEEDS_TRANS("Whisper")},
    {juce::Identifier("SpecialSymbolEdgeEnd"), NEEDS_TRANS("Edge End")},
    {juce::Identifier("SpecialSymbolCuteVoice"), NEEDS_TRANS("Cute voice")},
    {juce::Identifier("SpecialSymbolChest"), NEEDS_TRANS("Chest")},
};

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

// Compares the whole text with case, against the untranslated names: "Edge voice" is found, "edge
// voice" is not.
juce::Identifier FindSpecialSymbolIdentifier(const juce::String& displayName) {
    for (const auto& [identifier, name] : SpecialSymbolTable) {
        if (name == displayName) return identifier;
    }
    // No match gives a null Identifier, which callers can test with isValid().
    return {};
}

// The reverse of the search by name; the result is still the English key, not its translation.
juce::String FindSpecialSymbolName(const juce::Identifier& identifier) {
    for (const auto& [rowIdentifier, name] : SpecialSymbolTable) {
        if (rowIdentifier == identifier) return name;
    }
    // An unknown identifier gives an empty string rather than the identifier's own text.
    return {};
}

// Returns SVG source text, which the caller has to parse before drawing it.
juce::String FindSpecialSymbolIcon(const juce::Identifier& identifier) {
    for (const auto& [rowIdentifier, icon] : SpecialSymbolIcons) {
        if (rowIdentifier == identifier) return icon;
    }
    // Empty for an identifier without an icon row, so test for that before parsing.
    return {};
}
