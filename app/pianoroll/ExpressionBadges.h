#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

#include "app/document/VoiceCatalogueRecords.h"

namespace cantelo {

// A singing expression set on a note, as the piano roll marks it.
struct ExpressionBadge {
    juce::String identifier;
    // True when the current voice offers the expression.
    bool supported = false;
    juce::String tooltip;
};

// The expression identifiers in the order badges are listed and drawn.
const juce::StringArray& ExpressionIdentifiers();

// The badges of the expressions set true on the note, in identifier order. The
// tooltip names the expression and gives the voice's description of it in the
// display language, else in English; an expression the voice lacks says so.
std::vector<ExpressionBadge> BuildExpressionBadges(const juce::ValueTree& note,
                                                   const std::vector<SpecialSymbolInformation>& voiceExpressions,
                                                   const juce::String& displayLanguage);

// One icon per expression identifier, drawn in the given colour.
std::map<juce::String, std::unique_ptr<juce::Drawable>> BuildExpressionIcons(juce::Colour colour);

}  // namespace cantelo
