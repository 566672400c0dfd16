/*
 * Keeps speaker entries as one JSON array in a file of the voices folder and changes it by
 * reading, merging and rewriting it whole. Saving starts from a new answer and carries over saved
 * speakers that still have an installed voice; recording starts from the saved entries and puts
 * the given ones in. Both hold the same process lock from the read to the write. Loading into a
 * catalogue takes no lock, as the file is replaced in one step.
 */
#include "app/voicelibrary/SavedVoiceCatalogue.h"

#include <chrono>
#include <string>

#include "app/common/AtomicFile.h"
#include "app/common/JsonText.h"
#include "app/voicelibrary/VoiceCatalogueReader.h"
#include "app/voicelibrary/VoiceInstallation.h"
#include "platform/ProcessLock.h"

namespace cantelo {

namespace {

// A host and a plug-in may save at once: each reads the saved file, merges and writes it
// whole, so one such change waits for the other, or an entry the first kept is lost.
constexpr std::chrono::milliseconds kSaveLockWait{10000};

// Built from the folder's full path, so that processes working on one voices folder meet on one
// lock while other folders need not wait for them.
std::string SaveLockName(const juce::File& voicesFolder) {
    return "Cantelo_voice_catalogue_" +
           juce::String::toHexString(voicesFolder.getFullPathName().hashCode64()).toStdString();
}

juce::File SavedFile(const juce::File& voicesFolder) { return voicesFolder.getChildFile(kSavedVoiceCatalogueName); }

// The saved entries, or an empty array when there are none to keep.
juce::Array<juce::var> ReadSavedEntries(const juce::File& voicesFolder) {
    const juce::File file = SavedFile(voicesFolder);
    // The size is checked before loading, so an oversized file is not pulled into memory. It
    // counts as having no entries.
    if (!file.existsAsFile() || file.getSize() > kMaxSavedVoiceCatalogueBytes) return {};
    const juce::var entries = ParseJsonText(file.loadFileAsString());
    return entries.isArray() ? *entries.getArray() : juce::Array<juce::var>();
}

VoiceFileHashes RootsOf(const juce::File& voicesFolder) {
    VoiceFileHashes roots;
    roots.entries[0] = voicesFolder.getFullPathName();
    return roots;
}

// The kind belongs to the identity: the same name under another kind is another speaker.
bool SameSpeaker(const SpeakerInformation_V2& a, const SpeakerInformation_V2& b) {
    return a.kind == b.kind && a.speakerName == b.speakerName;
}

bool ListsSpeaker(const juce::Array<juce::var>& entries, const SpeakerInformation_V2& speaker,
                  const VoiceFileHashes& roots) {
    for (const juce::var& entry : entries)
        if (SameSpeaker(ReadSpeakerInformation(entry, roots), speaker)) return true;
    return false;
}

// One installed voice is enough to keep the speaker's whole entry.
bool HasInstalledVoice(const SpeakerInformation_V2& speaker) {
    for (const VoiceInformation_V2& voice : speaker.voices)
        if (IsVoiceInstalled(voice, speaker.kind)) return true;
    return false;
}

bool WriteEntries(const juce::File& voicesFolder, const juce::Array<juce::var>& entries) {
    if (!voicesFolder.isDirectory() && !voicesFolder.createDirectory().wasOk()) return false;
    const juce::String text = juce::JSON::toString(juce::var(entries), true);
    // The byte count leaves out the terminating zero, so the file ends with the JSON text.
    return AtomicFile::Write(SavedFile(voicesFolder), text.toRawUTF8(), text.getNumBytesAsUTF8());
}

}  // namespace

bool ReadSavedVoiceCatalogue(const juce::File& voicesFolder, VoiceCatalogue& catalogue) {
    const juce::File file = SavedFile(voicesFolder);
    if (!file.existsAsFile() || file.getSize() > kMaxSavedVoiceCatalogueBytes) return false;
    return ReadVoiceCatalogue(file.loadFileAsString(), catalogue);
}

bool SaveVoiceCatalogue(const juce::File& voicesFolder, const juce::String& jsonText) {
    const juce::var answer = ParseJsonText(jsonText);
    // Tested before the lock is taken or the file touched, so an answer that is no array leaves
    // the saved catalogue as it was.
    if (!answer.isArray()) return false;
    juce::Array<juce::var> entries = *answer.getArray();
    cantelo::platform::ProcessLock lock(SaveLockName(voicesFolder));
    if (!lock.Enter(kSaveLockWait)) return false;
    const VoiceFileHashes roots = RootsOf(voicesFolder);
    // With A (installed) and B (not installed) saved and an answer listing only C, the file
    // becomes C, A. ListsSpeaker searches the growing array, so a speaker saved twice is carried
    // over once.
    for (const juce::var& saved : ReadSavedEntries(voicesFolder)) {
        const SpeakerInformation_V2 speaker = ReadSpeakerInformation(saved, roots);
        if (speaker.speakerName.isNotEmpty() && HasInstalledVoice(speaker) && !ListsSpeaker(entries, speaker, roots))
            entries.add(saved);
    }
    const bool written = WriteEntries(voicesFolder, entries);
    lock.Exit();
    return written;
}

bool RecordInSavedVoiceCatalogue(const juce::File& voicesFolder, const juce::String& entriesJson) {
    const juce::var recorded = ParseJsonText(entriesJson);
    if (!recorded.isArray()) return false;
    cantelo::platform::ProcessLock lock(SaveLockName(voicesFolder));
    if (!lock.Enter(kSaveLockWait)) return false;
    // Read only once the lock is held: entries read earlier could miss another process's change,
    // and the write below would then undo it.
    juce::Array<juce::var> entries = ReadSavedEntries(voicesFolder);
    const VoiceFileHashes roots = RootsOf(voicesFolder);
    // Saved A, B and recorded B2, C, where B2 is the same speaker as B, give A, B2, C: a
    // replacement keeps its place. Entries added here are searched too, so of two recorded entries
    // for one speaker the later one stays.
    for (const juce::var& entry : *recorded.getArray()) {
        const SpeakerInformation_V2 speaker = ReadSpeakerInformation(entry, roots);
        bool replaced = false;
        for (juce::var& saved : entries) {
            if (SameSpeaker(ReadSpeakerInformation(saved, roots), speaker)) {
                saved = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) entries.add(entry);
    }
    const bool written = WriteEntries(voicesFolder, entries);
    lock.Exit();
    return written;
}

}  // namespace cantelo
