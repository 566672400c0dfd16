#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace cantelo {

// An editor that keeps its view (panels, zoom, scroll, tools) as children of the
// track's state tree: the processor asks its open editor to store before it writes
// the tree out, so a save while the editor is open holds the current view.
class EditorStatusStore {
public:
    virtual ~EditorStatusStore() = default;
    virtual void StoreGUIStatus(juce::ValueTree& state) = 0;
};

}  // namespace cantelo
