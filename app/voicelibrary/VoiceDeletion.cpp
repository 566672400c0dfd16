/*
 * Takes the requested voices one at a time and sends one report for each. The folder must first
 * resolve inside the voices folder, then hold no loaded voice file, and only then is its tree
 * removed. A refusal goes on to the next voice instead of ending the run.
 */
#include "app/voicelibrary/VoiceDeletion.h"

#include "app/voicelibrary/VoiceInstallation.h"
#include "platform/FolderTree.h"

namespace cantelo {

namespace {

bool HoldsLoadedVoice(const juce::File& folder, const juce::StringArray& loadedVoiceFiles) {
    for (const juce::String& path : loadedVoiceFiles) {
        const juce::File file(path);
        // The version folder is what counts: a track on Anna/1.0/Anna.voice blocks deleting
        // Anna/1.0 but not Anna/1.1.
        if (file.getParentDirectory() == folder || file.isAChildOf(folder)) return true;
    }
    return false;
}

}  // namespace

void DeleteInstalledVoices(const std::vector<VoiceInformation_V2>& voices, const juce::File& voicesFolder,
                           const juce::StringArray& loadedVoiceFiles, const VoiceDeletionReport& report) {
    for (const VoiceInformation_V2& voice : voices) {
        const juce::File folder = GetContainedVoiceInstallFolder(voice, voicesFolder);
        if (folder == juce::File()) {
            report(true, TRANS("Error in deleting voice files."));
            continue;
        }
        if (HoldsLoadedVoice(folder, loadedVoiceFiles)) {
            report(true, TRANS("A track is using this voice. Select another voice before deleting it."));
            continue;
        }
        if (cantelo::platform::RemoveFolderTree(folder.getFullPathName().toStdString()))
            report(false, TRANS("Voice files have been deleted."));
        else
            report(true, TRANS("Error in deleting voice files."));
    }
}

}  // namespace cantelo
