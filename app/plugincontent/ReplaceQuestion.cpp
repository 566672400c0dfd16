/*
 * Decides whether a save has to be confirmed and asks the question in an OK/Cancel box. The box
 * does not block: AskToReplace returns at once and the answer comes later through the callback.
 */
#include "app/plugincontent/ReplaceQuestion.h"

namespace cantelo {

namespace plugincontent {

bool NeedsReplaceQuestion(const juce::File& target, const juce::File& confirmedByChooser) {
    return target.exists() && target != confirmedByChooser;
}

void AskToReplace(const juce::File& target, juce::Component* parent, std::function<void(bool replace)> answered) {
    juce::AlertWindow::showOkCancelBox(
        juce::MessageBoxIconType::WarningIcon, TRANS("Confirm Save As"),
        target.getFileName() + " " + TRANS("already exists.\nDo you want to replace it?"), {}, {}, parent,
        juce::ModalCallbackFunction::create([answered = std::move(answered)](int answer) { answered(answer == 1); }));
}

}  // namespace plugincontent

}  // namespace cantelo
