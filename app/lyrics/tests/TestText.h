/*
 * Turns UTF-8 literals into juce strings and lists, since juce's plain const char* constructor is
 * meant for ASCII text.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace cantelo {

inline juce::String Utf8(const char* text) {
    return juce::String::fromUTF8(text);
}

inline juce::StringArray Utf8List(const std::vector<const char*>& texts) {
    juce::StringArray list;
    for (const char* text : texts) list.add(juce::String::fromUTF8(text));
    return list;
}

}  // namespace cantelo
