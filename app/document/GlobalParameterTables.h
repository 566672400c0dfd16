#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

#include "app/document/GlobalParameterDescriptor.h"

namespace cantelo {

// The five sliders of the global-parameter panel, by index.
extern const std::vector<GlobalParameterDescriptor> GlobalParameterDescriptors;
// The global-parameter identifier of each index.
extern const std::vector<std::pair<juce::Identifier, int>> GlobalParameterIndices;
// By index: the names of the undo transactions of global-parameter changes.
extern const juce::StringArray GlobalParameterActionNames;

// An engine curve kind with the tree names its values and control points are kept under.
struct CurveKind {
    int kind;
    juce::Identifier valueId;
    juce::Identifier controlPointId;
};
extern const std::vector<CurveKind> CurveKinds;

}  // namespace cantelo
