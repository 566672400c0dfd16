/*
 * Turns a catalogue entry into the paths of its voice and library files, in steps that each can
 * end the search. Names are checked before any path is built from them, presence before digests,
 * and the digests come last. The paths are handed out only with kLoadable. Otherwise the result
 * stays empty, except that a refusal for an absent file names that file.
 */
#include "app/songtrack/VoiceFiles.h"

#include "app/common/CommonUtilities.h"
#include "app/common/PlainFileName.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "app/songtrack/VerifiedDigestCache.h"

namespace cantelo {

using namespace SongTrackTreeIds;

namespace {

const juce::Identifier kVoiceVersion{"VoiceVersion"};
const juce::Identifier kVoiceLibFileName{"VoiceLibFileName"};
const juce::Identifier kActiveAfterThisVersion{"ActiveAfterThisVersion"};
const juce::String kProgramVersion{"1.19.2.0"};

}  // namespace

VoiceFiles::Verdict VoiceFiles::Locate(const juce::ValueTree& information, const juce::File& voicesFolder,
                                       VoiceFiles& files) {
    // Clears what an earlier call left, so each early return hands back empty paths.
    files = VoiceFiles();
    const juce::String fileName = information[kVoiceFileName].toString();
    const juce::String version = information[kVoiceVersion].toString();
    const juce::String name = CommonUtilities::RemoveExtension(fileName);
    const juce::String libraryName = information[kVoiceLibFileName].toString();
    // Names from a project file never lead outside the voices folder.
    if (!IsPlainFileName(fileName) || !IsPlainFileName(version) || !IsPlainFileName(name) ||
        (libraryName.isNotEmpty() && !IsPlainFileName(libraryName)))
        return Verdict::kRefused;
    if (voicesFolder == juce::File()) return Verdict::kRefused;

    // Voice file Aki.bin of version 100 is looked for at Aki/100/Aki.bin, and its library in the
    // same folder.
    const juce::File folder = voicesFolder.getChildFile(name).getChildFile(version);
    const juce::File voice = folder.getChildFile(fileName);
    const juce::File library = libraryName.isNotEmpty() ? folder.getChildFile(libraryName) : juce::File();
    if (!voice.existsAsFile() || (libraryName.isNotEmpty() && !library.existsAsFile())) {
        // When both files are absent, the voice file is the one reported.
        files.missing = voice.existsAsFile() ? library : voice;
        return Verdict::kRefused;
    }
    const juce::String activeAfter = information[kActiveAfterThisVersion].toString();
    // An entry without this property suits every program version.
    if (activeAfter.isNotEmpty() && CompareVersionStrings(activeAfter, kProgramVersion) > 0) return Verdict::kRefused;

    if (!VerifiedDigestCache::Matches(voice, information[kVoiceHash].toString()) ||
        (libraryName.isNotEmpty() && !VerifiedDigestCache::Matches(library, information[kVoiceLibHash].toString())))
        return Verdict::kDigestsDiffer;
    files.folder = folder;
    files.voice = voice;
    files.library = library;
    return Verdict::kLoadable;
}

}  // namespace cantelo
