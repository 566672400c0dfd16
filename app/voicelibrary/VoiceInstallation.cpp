/*
 * Maps a catalogue voice to its version folder, and tells whether its files are on disk and
 * whether that folder lies inside the voices folder. GetVoiceInstallFolder works on names alone,
 * without touching the disk; the other two build on it and must test for juce::File() before using
 * its result.
 */
#include "app/voicelibrary/VoiceInstallation.h"

#include <filesystem>
#include <system_error>

#include "app/common/CommonUtilities.h"
#include "app/common/PlainFileName.h"

namespace cantelo {

juce::File GetVoiceInstallFolder(const VoiceInformation_V2& voice, const juce::File& root) {
    // Catalogue names never lead outside the root.
    const juce::String name = CommonUtilities::RemoveExtension(voice.voiceFileName);
    // The name without its extension is checked as well, since it becomes a folder of its own in
    // the path.
    if (!IsPlainFileName(voice.voiceFileName) || !IsPlainFileName(name) || !IsPlainFileName(voice.version))
        return {};
    return root.getChildFile(name).getChildFile(voice.version);
}

bool IsVoiceInstalled(const VoiceInformation_V2& voice, int kind) {
    if (kind != 1 && kind != 2) return false;
    // Kinds count from 1 and entries from 0, so kind 2 reads entries[1].
    const juce::String& rootText = voice.installRoots.entries[static_cast<size_t>(kind - 1)];
    // An empty root would put the voice at the top of the file system.
    if (!juce::File::isAbsolutePath(rootText)) return false;
    const juce::File folder = GetVoiceInstallFolder(voice, juce::File(rootText));
    if (folder == juce::File()) return false;
    if (!folder.getChildFile(voice.voiceFileName).existsAsFile()) return false;
    if (voice.libraryFileName.isEmpty()) return true;
    return IsPlainFileName(voice.libraryFileName) && folder.getChildFile(voice.libraryFileName).existsAsFile();
}

juce::File GetContainedVoiceInstallFolder(const VoiceInformation_V2& voice, const juce::File& voicesFolder) {
    if (voicesFolder == juce::File()) return {};
    const juce::File folder = GetVoiceInstallFolder(voice, voicesFolder);
    if (folder == juce::File()) return {};
    std::error_code error;
    const std::filesystem::path root =
        std::filesystem::weakly_canonical(voicesFolder.getFullPathName().toStdString(), error);
    if (error) return {};
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(folder.getFullPathName().toStdString(), error);
    if (error) return {};
    const std::filesystem::path relative = resolved.lexically_relative(root);
    // With root /v, the folder /v/Anna/1.0 gives Anna/1.0 and passes; /v itself gives "." and
    // /other gives "../other", and both are refused.
    if (relative.empty() || relative == "." || *relative.begin() == "..") return {};
    return folder;
}

}  // namespace cantelo
