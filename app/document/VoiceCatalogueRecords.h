#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The voice catalogue as plain value records, filled by the web-service client
// and copied freely by the voice views and the song tracks. Texts share their
// buffers between copies, so copying a record is cheap, and copies are
// independent of each other.

namespace cantelo {

// Four texts every voice and vocoder record of a catalogue carries unchanged:
// entries 0 and 1 are the base folders of the two kinds of installed voices (a
// voice's files lie in base / voice-file name without extension / version);
// entries 2 and 3 are carried along.
struct VoiceFileHashes {
    std::array<juce::String, 4> entries;
};

// A text of the catalogue in one language.
struct LocalizedEntry {
    juce::String language;
    juce::String localizedName;
    juce::String description;
};

// One neural vocoder of a voice.
class VocoderInformation_V2 {
public:
    VocoderInformation_V2() = default;
    VocoderInformation_V2(const VocoderInformation_V2&) = default;
    VocoderInformation_V2& operator=(const VocoderInformation_V2&) = default;
    virtual ~VocoderInformation_V2();

    juce::String fileName;
    juce::String version;
    juce::String hash;
    juce::String label;
    juce::String libraryFileName;
    juce::String libraryVersion;
    juce::String libraryHash;
    VoiceFileHashes installRoots;
};

// One group of singing expressions a voice offers.
class SpecialSymbolInformation {
public:
    SpecialSymbolInformation() = default;
    SpecialSymbolInformation(const SpecialSymbolInformation&) = default;
    SpecialSymbolInformation& operator=(const SpecialSymbolInformation&) = default;
    virtual ~SpecialSymbolInformation();

    juce::String displayName;
    juce::StringArray symbols;
    std::vector<LocalizedEntry> localizedInfos;
};

// One installable version of a voice.
class VoiceInformation_V2 {
public:
    VoiceInformation_V2() = default;
    VoiceInformation_V2(const VoiceInformation_V2&) = default;
    VoiceInformation_V2& operator=(const VoiceInformation_V2&) = default;
    virtual ~VoiceInformation_V2();

    // The same version of the same files: names, versions, digests and activation
    // version compared case-sensitively; styles, vocoders, symbols and roots ignored.
    bool operator==(const VoiceInformation_V2& other) const;
    bool operator!=(const VoiceInformation_V2& other) const { return !(*this == other); }
    // Whether a program of that version may use the voice: no activation version, or
    // one the program's version reaches (compared over their common fields).
    bool IsActiveForVersion(const juce::String& applicationVersion) const;

    juce::String voiceFileName;
    juce::String version;
    juce::String hash;
    juce::String activeAfterThisVersion;  // the first program version that may use the voice
    juce::String libraryFileName;
    juce::String libraryVersion;
    juce::String libraryHash;
    // SHA-256 digests (64 hexadecimal digits) where the catalogue gives them ("sha256"
    // beside "hash"); a download is then checked against them as well as the MD5.
    juce::String sha256;
    juce::String librarySha256;
    std::vector<juce::String> emotions;
    std::vector<juce::String> emotionColors;  // one per emotion, same order
    std::vector<VocoderInformation_V2> vocoders;
    std::vector<SpecialSymbolInformation> specialSymbols;
    std::vector<juce::String> subLanguages;
    VoiceFileHashes installRoots;
};

// One singer with all its voice versions, the last the newest.
class SpeakerInformation_V2 {
public:
    SpeakerInformation_V2() = default;
    SpeakerInformation_V2(const SpeakerInformation_V2&) = default;
    SpeakerInformation_V2& operator=(const SpeakerInformation_V2&) = default;
    virtual ~SpeakerInformation_V2();

    // The name in the language asked for (its first two letters, any case), else in
    // English, else the first one given; empty when none is given.
    juce::String GetLocalizedName(const juce::String& language) const;

    int32_t kind = 0;
    juce::String speakerName;
    juce::String nameForUrl;
    juce::String voiceLibraryName;
    juce::String languageName;
    juce::String imageUrl;
    std::vector<VoiceInformation_V2> voices;
    std::vector<LocalizedEntry> localizedInfos;
    // Recommended note numbers and tempos (beats per minute).
    int32_t lowerNoteNumber = 0;
    int32_t upperNoteNumber = 0;
    int32_t lowerBpm = 0;
    int32_t upperBpm = 0;
    juce::Time releasedAt;
    std::vector<juce::String> labels;
};

}  // namespace cantelo
