#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// Reads lists out of a language rule text: lines of KEY=value, where value is a
// double-quoted list. A key must match the text before the "=" exactly, so a line
// with blanks around the "=" or a ";;;" comment line never matches.
namespace RuleTextReader {

// The comma-separated list of the first line with the key; empty when none has it.
juce::StringArray ReadList(const juce::String& ruleText, const juce::String& key);

// The phonemes of "symbol:phoneme/phoneme; ..." tables, in order of appearance
// across the keys' lines, each once and never "-" (no phoneme); appended to
// phonemes after those already there.
void AppendTablePhonemes(const juce::String& ruleText, const juce::StringArray& keys, juce::StringArray& phonemes);

// The left sides of "left:right; ..." entries over every line with the key, each once.
juce::StringArray ReadEntryKeys(const juce::String& ruleText, const juce::String& key);

}  // namespace RuleTextReader

}  // namespace cantelo
