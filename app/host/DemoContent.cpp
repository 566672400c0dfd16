/*
 * Installs and lists the demo voice, and loads the demo song into a track. The voice functions
 * start from ReadVoiceRecord, which checks the record and yields one speaker; they then use that
 * speaker to find the voice file, verify it or look for duplicates. InstallVoice copies first and
 * records afterwards, because RecordInstalledVoice refuses a voice that is not yet in place.
 */
#include "app/host/DemoContent.h"

#include "app/common/DefaultFolders.h"
#include "app/processor/SingerProcessor.h"
#include "app/songtrack/FileDigest.h"
#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/voicelibrary/VoiceCatalogueReader.h"
#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

namespace {

// The record file is ours, but it is read as any catalogue is: bounded.
constexpr juce::int64 kMaxRecordBytes = 1 << 20;

}  // namespace

juce::File DemoContent::Folder() { return DefaultFolders::Get().installFolder.getChildFile("demo"); }

bool DemoContent::ReadVoiceRecord(const juce::File& demoFolder, const juce::File& voicesFolder,
                                  SpeakerInformation_V2& speaker) {
    const juce::File file = demoFolder.getChildFile(kCatalogueFileName);
    // The size is checked before loading, so a file above 1048576 bytes is never read into memory.
    if (!file.existsAsFile() || file.getSize() > kMaxRecordBytes) return false;
    VoiceCatalogue read;
    read.installRoots.entries[0] = voicesFolder.getFullPathName();
    if (!ReadVoiceCatalogue(file.loadFileAsString(), read) || read.speakers.empty()) return false;
    const SpeakerInformation_V2& first = read.speakers.front();
    // Refusing a speaker without voices is what lets the callers take voices.back() unchecked. The
    // output is written only after this, so a failure leaves the caller's speaker untouched.
    if (first.kind != kSingingVoiceKind || first.voices.empty()) return false;
    speaker = first;
    return true;
}

bool DemoContent::InstallVoice(const juce::File& demoFolder, const juce::File& voicesFolder) {
    SpeakerInformation_V2 speaker;
    if (!ReadVoiceRecord(demoFolder, voicesFolder, speaker)) return false;
    const VoiceInformation_V2& voice = speaker.voices.back();
    const juce::File folder = GetVoiceInstallFolder(voice, voicesFolder);
    const juce::File source = demoFolder.getChildFile(voice.voiceFileName);
    // The folder is created last in this chain, so a missing source file leaves no empty folder
    // behind.
    if (folder == juce::File() || !source.existsAsFile() || !folder.createDirectory().wasOk()) return false;
    const juce::File target = folder.getChildFile(voice.voiceFileName);
    if (!source.copyFileTo(target)) return false;
    // The digest is taken from the copy, not the source, so damage done while copying is caught as
    // well.
    if (FileDigest(target) != voice.hash) {
        target.deleteFile();
        return false;
    }
    // The voice is in place by now, so the result does not depend on whether the recording
    // succeeds.
    RecordInstalledVoice(demoFolder, voicesFolder);
    return true;
}

bool DemoContent::RecordInstalledVoice(const juce::File& demoFolder, const juce::File& voicesFolder) {
    SpeakerInformation_V2 speaker;
    if (!ReadVoiceRecord(demoFolder, voicesFolder, speaker) || !IsVoiceInstalled(speaker.voices.back(), speaker.kind))
        return false;
    VoiceCatalogue saved;
    saved.installRoots.entries[0] = voicesFolder.getFullPathName();
    // If no saved catalogue can be read there is nothing to compare with, and the record is
    // written.
    if (ReadSavedVoiceCatalogue(voicesFolder, saved))
        for (const SpeakerInformation_V2& listed : saved.speakers)
            if (listed.kind == speaker.kind && listed.speakerName == speaker.speakerName) return true;
    return RecordInSavedVoiceCatalogue(voicesFolder, demoFolder.getChildFile(kCatalogueFileName).loadFileAsString());
}

bool DemoContent::AddToCatalogue(const juce::File& demoFolder, const juce::File& voicesFolder,
                                 VoiceCatalogue& catalogue) {
    SpeakerInformation_V2 speaker;
    if (!ReadVoiceRecord(demoFolder, voicesFolder, speaker)) return false;
    // A speaker counts as listed when both kind and name match; the same name under another kind
    // does not block adding.
    for (const SpeakerInformation_V2& listed : catalogue.speakers)
        if (listed.kind == speaker.kind && listed.speakerName == speaker.speakerName) return false;
    catalogue.speakers.push_back(speaker);
    return true;
}

bool DemoContent::LoadSong(SingerProcessor& track, const juce::File& demoFolder) {
    Singer* singer = track.GetSinger();
    // The voice is checked before the song file is looked for, so a track without one is left
    // unchanged.
    if (singer == nullptr || !singer->HasVoiceAndAnalyzer()) return false;
    const juce::File song = demoFolder.getChildFile(kSongFileName);
    return song.existsAsFile() && track.LoadMusicXML(song.getFullPathName(), false, false, {});
}

}  // namespace cantelo
