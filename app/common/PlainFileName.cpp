/*
 * Judges from the text alone, without looking at the disk, whether it can be one path component.
 */
#include "app/common/PlainFileName.h"

namespace cantelo {

bool IsPlainFileName(const juce::String& text) {
    if (text.isEmpty() || text == "." || text == "..") return false;
    if (text.containsAnyOf("/\\") || text.containsChar(0)) return false;
    return !juce::File::isAbsolutePath(text);
}

}  // namespace cantelo
