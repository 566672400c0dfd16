#include "app/document/ChildSearch.h"

namespace cantelo {

int FindChildOutwardFrom(const juce::ValueTree& parent, const juce::ValueTree& child, int from) {
    if (child.getParent() != parent) return -1;
    const int count = parent.getNumChildren();
    for (int step = 0; from + step < count || from - step - 1 >= 0; ++step) {
        if (from + step < count && parent.getChild(from + step) == child) return from + step;
        if (from - step - 1 >= 0 && parent.getChild(from - step - 1) == child) return from - step - 1;
    }
    return -1;
}

}  // namespace cantelo
