#pragma once

#include <juce_core/juce_core.h>

#include "app/common/LanguageConstants.h"

namespace cantelo {

namespace SingerConstants {

// The language rules built into the editor, in the engine's configuration syntax:
// one KEY="list" per line. zh_TW shares the Mandarin text and en_AU the English
// one; empty for a language outside the table.
juce::String GetPhonemeRuleText(VoiceLanguageID language);

}  // namespace SingerConstants

}  // namespace cantelo
