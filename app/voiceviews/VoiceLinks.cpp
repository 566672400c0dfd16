/*
 * Answers whether this program can use a voice, words the update notice, opens the download page
 * and finds a voice's installed file.
 */
#include "app/voiceviews/VoiceLinks.h"

#include "app/common/AppVersion.h"
#include "app/common/Config.h"
#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

namespace VoiceLinks {

bool IsUsableByThisVersion(const VoiceInformation_V2& voice) { return voice.IsActiveForVersion(kApplicationVersion); }

juce::String UpdateText(const VoiceInformation_V2& voice) {
    // XXX is filled in after translation, so a translated text must keep it.
    return TRANS("To use this voice, click on the button to go to the download page and update your editor to "
                 "version XXX or higher.")
        .replace("XXX", voice.activeAfterThisVersion);
}

void OpenDownloadPage() { juce::URL(Config::GetInstance().GetDownloadPageURL()).launchInDefaultBrowser(); }

juce::File InstalledVoiceFile(const VoiceInformation_V2& voice, const juce::File& voicesFolder) {
    const juce::File folder = GetVoiceInstallFolder(voice, voicesFolder);
    // Joining a name to an empty folder would give a path that no longer tests as empty.
    return folder == juce::File() ? juce::File() : folder.getChildFile(voice.voiceFileName);
}

}  // namespace VoiceLinks

}  // namespace cantelo
