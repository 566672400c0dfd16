/*
 * Applies a voice picked by its stored description and finishes the editor's display once a voice
 * check ends.
 */
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/hosteditor/SingerPluginContent.h"
#include "app/editorbase/StatusBar.h"
#include "app/singer/Singer.h"
#include "app/voicelibrary/VoiceCatalogueQueries.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

// The first list that knows the voice settles the match, and a voice in none of them changes
// nothing.
void SingerPluginContent::ApplyVoiceData(const juce::ValueTree& voiceInformation) {
    std::optional<VoiceInformation_V2> found;
    for (const auto& list : speakerLists)
        if (!found) found = FindVoiceInformation(list, voiceInformation);
    if (!found) return;
    for (const auto& list : speakerLists)
        for (const auto& speaker : list.speakers)
            for (const auto& voice : speaker.voices) {
                // The search goes on after a match, so a voice listed under two speakers is
                // applied for both.
                if (voice != *found) continue;
                voiceData.Apply(*mainPanel, speaker, voice);
            }
}

void SingerPluginContent::VoiceHashCheckCompleted(bool passed) {
    const juce::WeakReference<SingerPluginContent> self(this);
    // The components are touched only in the posted call, and by then the content may be gone,
    // hence the weak reference.
    juce::MessageManager::callAsync([self, passed] {
        auto* content = self.get();
        if (content == nullptr) return;
        content->loadingSpinner->setVisible(false);
        if (!passed) {
            content->globalParameterPanel->SetGlobalInterpolationRatio({});
            content->ShowNoVoiceLoaded();
        }
        content->repaint();
    });
}

}  // namespace cantelo
