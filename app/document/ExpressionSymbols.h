#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace cantelo {

// The singing expressions a voice may offer: the identifier a note carries as a
// boolean property, and the name the voice catalogue and the property panel use.
extern const std::vector<std::pair<juce::Identifier, juce::String>> SpecialSymbolTable;
// One white SVG drawing per identifier, in table order.
extern const std::vector<std::pair<juce::Identifier, juce::String>> SpecialSymbolIcons;

// The identifier of a display name; an invalid identifier for a name not in the table.
juce::Identifier FindSpecialSymbolIdentifier(const juce::String& displayName);
// The display name of an identifier; empty for one not in the table.
juce::String FindSpecialSymbolName(const juce::Identifier& identifier);
// The SVG text of an identifier's icon; empty for one not in the table.
juce::String FindSpecialSymbolIcon(const juce::Identifier& identifier);

}  // namespace cantelo
