/*
 * Builds the substitute-voice notice from a fixed title and a translated text, and shows it
 * without blocking the message thread.
 */
#include "app/processor/SubstituteVoiceNotice.h"

namespace cantelo {

juce::String SubstituteVoiceNoticeTitle() {
    return "Cantelo";
}

juce::String SubstituteVoiceNoticeText() {
    // The joined literals form the translation key, so rewording them loses existing translations.
    return TRANS(
        "This track is assigned a different voice library because the voice library does not exist in the current "
        "environment.");
}

void ShowSubstituteVoiceNotice() {
    const auto options = juce::MessageBoxOptions()
                             .withIconType(juce::MessageBoxIconType::InfoIcon)
                             .withTitle(SubstituteVoiceNoticeTitle())
                             .withMessage(SubstituteVoiceNoticeText())
                             .withButton(TRANS("OK"));
    // The null callback means the button press is not reported.
    juce::AlertWindow::showAsync(options, nullptr);
}

}  // namespace cantelo
