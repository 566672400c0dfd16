#include "app/common/PlainFileName.h"

bool IsPlainFileName(const juce::String& text) {
    if (text.isEmpty() || text == "." || text == "..") return false;
    if (text.containsAnyOf("/\\") || text.containsChar(0)) return false;
    return !juce::File::isAbsolutePath(text);
}
