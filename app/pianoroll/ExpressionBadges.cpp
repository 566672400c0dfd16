/*
 * Turns the singing expressions set on a note into badges with tooltips, and builds the icons that
 * go with them. One sorted list of identifiers, made once, gives both the order of the badges and
 * the keys of the icon map, so a badge finds its icon by its identifier. For each flag that is
 * true, the expression's display name is looked up among those the voice offers, and the result
 * decides both the supported mark and the tooltip.
 */
#include "app/pianoroll/ExpressionBadges.h"

#include "app/document/ExpressionSymbols.h"

namespace cantelo {

namespace {

// Compares only the language part of a code, so en_US and en_GB both count as en.
constexpr int kLanguagePrefixLength = 2;

// The result points into the caller's vector and is good only while that vector is unchanged. Null
// means that the voice lacks the expression.
const SpecialSymbolInformation* FindVoiceExpression(const std::vector<SpecialSymbolInformation>& voiceExpressions,
                                                    const juce::String& displayName) {
    for (const auto& expression : voiceExpressions) {
        if (expression.displayName == displayName) return &expression;
    }
    return nullptr;
}

juce::String TooltipOf(const juce::String& displayName, const SpecialSymbolInformation* voiceExpression,
                       const juce::String& displayLanguage) {
    const juce::String title = juce::translate(displayName) + ":\n";
    if (voiceExpression == nullptr)
        return title + juce::translate("This singing expression is invalid for the currently selected voice library.");
    juce::String tooltip;
    const juce::String wantedPrefix = displayLanguage.substring(0, kLanguagePrefixLength);
    for (const auto& entry : voiceExpression->localizedInfos) {
        // English is taken only while nothing has been found, but the display language overwrites
        // it. For a Japanese display, the order en, ja ends with ja, and with ja, en the English
        // entry is passed over. If neither language is present the tooltip is empty.
        const bool english = entry.language.contains("en") && tooltip.isEmpty();
        const bool displayed = entry.language.substring(0, kLanguagePrefixLength) == wantedPrefix;
        if (english || displayed) tooltip = title + entry.description;
    }
    return tooltip;
}

// ExpressionIdentifiers as identifiers, made once: looking a name up in the string
// pool for every flag of every note would cost more than the rest of the badges.
const std::vector<juce::Identifier>& ExpressionPropertyIds();

}  // namespace

const juce::StringArray& ExpressionIdentifiers() {
    static const juce::StringArray identifiers = [] {
        juce::StringArray list;
        for (const auto& [identifier, name] : SpecialSymbolTable) list.add(identifier.toString());
        // The sort is case-sensitive and fixes the order for the life of the program.
        list.sort(false);
        return list;
    }();
    return identifiers;
}

namespace {

// Built from the sorted names, so index k means the same expression in both lists.
// BuildExpressionBadges relies on this.
const std::vector<juce::Identifier>& ExpressionPropertyIds() {
    static const std::vector<juce::Identifier> ids = [] {
        std::vector<juce::Identifier> list;
        for (const auto& identifier : ExpressionIdentifiers()) list.emplace_back(identifier);
        return list;
    }();
    return ids;
}

}  // namespace

std::vector<ExpressionBadge> BuildExpressionBadges(const juce::ValueTree& note,
                                                   const std::vector<SpecialSymbolInformation>& voiceExpressions,
                                                   const juce::String& displayLanguage) {
    std::vector<ExpressionBadge> badges;
    const auto& names = ExpressionIdentifiers();
    const auto& ids = ExpressionPropertyIds();
    for (size_t k = 0; k < ids.size(); ++k) {
        const juce::var& flag = note[ids[k]];
        // A property the note does not have reads as void and is skipped here. A number 1 or a
        // text value does not count as set either.
        if (!flag.isBool() || !static_cast<bool>(flag)) continue;
        const juce::String& identifier = names[static_cast<int>(k)];
        const juce::String displayName = FindSpecialSymbolName(ids[k]);
        const SpecialSymbolInformation* voiceExpression = FindVoiceExpression(voiceExpressions, displayName);
        badges.push_back(
            {identifier, voiceExpression != nullptr, TooltipOf(displayName, voiceExpression, displayLanguage)});
    }
    return badges;
}

std::map<juce::String, std::unique_ptr<juce::Drawable>> BuildExpressionIcons(juce::Colour colour) {
    std::map<juce::String, std::unique_ptr<juce::Drawable>> icons;
    for (const auto& identifier : ExpressionIdentifiers()) {
        const auto svg = juce::parseXML(FindSpecialSymbolIcon(juce::Identifier(identifier)));
        // An icon that cannot be parsed or drawn is left out of the map, so a look-up has to allow
        // for a missing entry.
        if (svg == nullptr) continue;
        auto icon = juce::Drawable::createFromSVG(*svg);
        if (icon == nullptr) continue;
        // Only the white parts of the drawing take the colour; other colours in it stay.
        icon->replaceColour(juce::Colours::white, colour);
        icons[identifier] = std::move(icon);
    }
    return icons;
}

}  // namespace cantelo
