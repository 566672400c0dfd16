#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

namespace plugincontent {

// Whether writing the target must be asked about first: it exists and is not the very
// file the save chooser confirmed (typed in later, or given its extension after).
bool NeedsReplaceQuestion(const juce::File& target, const juce::File& confirmedByChooser);

// Asks "Confirm Save As" whether to replace the target, in a box over the parent; the
// callback gets true for OK.
void AskToReplace(const juce::File& target, juce::Component* parent, std::function<void(bool replace)> answered);

}  // namespace plugincontent

}  // namespace cantelo
