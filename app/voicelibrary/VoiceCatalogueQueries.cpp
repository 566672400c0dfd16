/*
 * Links the small voice trees kept by song tracks to the full records in the catalogue. A lookup
 * goes in two steps, first to a speaker by name and language, then to one of its voices by file
 * name and version; installation is checked on the record found. In the other direction, a record
 * is written out as a tree, or an existing tree has its changeable parts rewritten. The internal
 * finders return pointers into the catalogue's vectors, so their results must be used before the
 * catalogue is filled again. Edits pass a null undo manager and therefore cannot be undone.
 */
#include "app/voicelibrary/VoiceCatalogueQueries.h"

#include "app/common/CommonUtilities.h"
#include "app/document/ExpressionSymbols.h"
#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

namespace {

namespace Ids {
// These strings are the stored form of a voice tree: renaming one would stop trees already saved
// in projects from being recognised or matched.
const juce::Identifier VoiceInformation{"VoiceInformation"};
const juce::Identifier CharacterName{"CharacterName"};
const juce::Identifier VoiceFileName{"VoiceFileName"};
const juce::Identifier VoiceLibFileName{"VoiceLibFileName"};
const juce::Identifier Language{"Language"};
const juce::Identifier VoiceVersion{"VoiceVersion"};
const juce::Identifier VoiceHash{"VoiceHash"};
const juce::Identifier VoiceLibHash{"VoiceLibHash"};
const juce::Identifier ActiveAfterThisVersion{"ActiveAfterThisVersion"};
const juce::Identifier NeuralVocoderList{"NeuralVocoderList"};
const juce::Identifier NeuralVocoderInformation{"NeuralVocoderInformation"};
const juce::Identifier NVFileName{"NVFileName"};
const juce::Identifier NVLibFileName{"NVLibFileName"};
const juce::Identifier NVVersion{"NVVersion"};
const juce::Identifier NVHash{"NVHash"};
const juce::Identifier NVLibHash{"NVLibHash"};
const juce::Identifier NVLabel{"NVLabel"};
const juce::Identifier SpecialSymbol{"SpecialSymbol"};
const juce::Identifier EmotionList{"EmotionList"};
const juce::Identifier Emotion{"Emotion"};
const juce::Identifier Label{"Label"};
const juce::Identifier Color{"Color"};
}  // namespace Ids

// A missing property reads as an empty string, so it matches only a record whose field is empty
// too.
juce::String Text(const juce::ValueTree& tree, const juce::Identifier& property) {
    return tree[property].toString();
}

// The first speaker of the kind with voices whose name and language are the tree's.
const SpeakerInformation_V2* FindSpeaker(const VoiceCatalogue& catalogue, int kind, const juce::ValueTree& tree) {
    const juce::String name = Text(tree, Ids::CharacterName);
    const juce::String language = Text(tree, Ids::Language);
    // A speaker without voices is passed over, so an empty entry listed early does not hide a
    // later one with the same name and language.
    for (const auto& speaker : catalogue.speakers)
        if (speaker.kind == kind && !speaker.voices.empty() && speaker.speakerName == name &&
            speaker.languageName == language)
            return &speaker;
    return nullptr;
}

// Both texts must match exactly: a tree asking for version "1.0" does not find "1.00". With
// duplicates the first one listed wins.
const VoiceInformation_V2* FindVersion(const SpeakerInformation_V2& speaker, const juce::ValueTree& tree) {
    const juce::String fileName = Text(tree, Ids::VoiceFileName);
    const juce::String version = Text(tree, Ids::VoiceVersion);
    for (const auto& voice : speaker.voices)
        if (voice.voiceFileName == fileName && voice.version == version) return &voice;
    return nullptr;
}

// A voice without vocoders still gives a valid, empty list, which lets an update overwrite a stale
// list in an existing tree.
juce::ValueTree VocoderList(const VoiceInformation_V2& voice) {
    juce::ValueTree list(Ids::NeuralVocoderList);
    for (const auto& vocoder : voice.vocoders) {
        juce::ValueTree entry(Ids::NeuralVocoderInformation);
        entry.setProperty(Ids::NVFileName, vocoder.fileName, nullptr);
        entry.setProperty(Ids::NVLibFileName, vocoder.libraryFileName, nullptr);
        entry.setProperty(Ids::NVVersion, vocoder.version, nullptr);
        entry.setProperty(Ids::NVHash, vocoder.hash, nullptr);
        entry.setProperty(Ids::NVLibHash, vocoder.libraryHash, nullptr);
        entry.setProperty(Ids::NVLabel, vocoder.label, nullptr);
        list.appendChild(entry, nullptr);
    }
    return list;
}

// One property per special symbol the program knows by name; a later symbol of the
// same name replaces an earlier one.
juce::ValueTree SpecialSymbols(const VoiceInformation_V2& voice) {
    juce::ValueTree symbols(Ids::SpecialSymbol);
    for (const auto& symbol : voice.specialSymbols) {
        const juce::Identifier identifier = FindSpecialSymbolIdentifier(symbol.displayName);
        // A property needs a valid identifier as its name, so a symbol without one is left out of
        // the tree.
        if (!identifier.isValid()) continue;
        juce::Array<juce::var> texts;
        for (const auto& text : symbol.symbols) texts.add(text);
        symbols.setProperty(identifier, texts, nullptr);
    }
    return symbols;
}

juce::ValueTree Emotions(const VoiceInformation_V2& voice) {
    juce::ValueTree emotions(Ids::EmotionList);
    for (size_t i = 0; i < voice.emotions.size(); ++i) {
        juce::ValueTree emotion(Ids::Emotion);
        emotion.setProperty(Ids::Label, voice.emotions[i], nullptr);
        // Colours belong to styles by position. With three styles and two colours the third style
        // gets no Color property; colours beyond the last style are ignored.
        if (i < voice.emotionColors.size()) emotion.setProperty(Ids::Color, voice.emotionColors[i], nullptr);
        emotions.appendChild(emotion, nullptr);
    }
    return emotions;
}

// In the old child's place, so that a tree saved again keeps its order.
void ReplaceFirstChild(juce::ValueTree& tree, const juce::ValueTree& child) {
    // With children A, SpecialSymbol, B the place is 1: removal leaves A, B and the new child goes
    // back in at 1. When there is no such child the place is -1, nothing is removed, and addChild
    // appends at the end.
    const int place = tree.indexOf(tree.getChildWithName(child.getType()));
    if (place >= 0) tree.removeChild(place, nullptr);
    tree.addChild(child, place, nullptr);
}

}  // namespace

bool IsVoiceInformationTree(const juce::ValueTree& tree) {
    return tree.isValid() && tree.hasType(Ids::VoiceInformation) && tree.hasProperty(Ids::CharacterName) &&
           tree.hasProperty(Ids::VoiceFileName) && tree.hasProperty(Ids::Language) &&
           tree.hasProperty(Ids::VoiceVersion);
}

VoiceMatchContext::VoiceMatchContext(int kindToFind, const juce::ValueTree& treeToFind)
    : kind(kindToFind), tree(treeToFind) {}

std::optional<bool> VoiceMatchContext::FindVoiceVersionInSpeakers(const VoiceCatalogue& catalogue) const {
    const SpeakerInformation_V2* speaker = FindSpeaker(catalogue, kind, tree);
    if (speaker == nullptr) return std::nullopt;
    const VoiceInformation_V2* voice = FindVersion(*speaker, tree);
    // False covers two cases, a version the speaker does not list and one that is listed but not
    // installed. Only an unknown speaker gives the empty optional above.
    return voice != nullptr && IsVoiceInstalled(*voice, kind);
}

bool IsVoiceTreeInstalled(const VoiceCatalogue& catalogue, const juce::ValueTree& tree) {
    if (!IsVoiceInformationTree(tree)) return false;
    // An unknown speaker, reported as no answer, counts as not installed here.
    return VoiceMatchContext(kSingingVoiceKind, tree).FindVoiceVersionInSpeakers(catalogue).value_or(false);
}

juce::ValueTree FindDefaultInstalledVoice(const VoiceCatalogue& catalogue) {
    for (const auto& speaker : catalogue.speakers) {
        if (speaker.kind != kSingingVoiceKind) continue;
        // Walks from the back, so versions listed as 1.0, 1.1, 1.2 are tried as 1.2, 1.1, 1.0.
        // Nothing sorts them here: newest first holds only while the source lists the oldest
        // first.
        for (auto voice = speaker.voices.rbegin(); voice != speaker.voices.rend(); ++voice) {
            // A record lacking a version or a usable name is skipped before the installation
            // check, since a tree made from it could not identify a voice.
            if (voice->voiceFileName.isEmpty() || voice->version.isEmpty() ||
                CommonUtilities::RemoveExtension(voice->voiceFileName).isEmpty())
                continue;
            if (IsVoiceInstalled(*voice, kSingingVoiceKind))
                return CreateVoiceInformationTree(*voice, speaker.speakerName, speaker.languageName);
        }
    }
    return {};
}

juce::ValueTree ResolveVoiceInformationTree(const VoiceCatalogue& catalogue, juce::ValueTree tree) {
    if (!tree.isValid()) return {};
    // A ValueTree is a handle to shared data, so these removals reach the caller's tree although
    // the parameter is taken by value. They come before the lookup: when that fails, the caller's
    // tree has already lost the three properties.
    tree.removeProperty(Ids::VoiceHash, nullptr);
    tree.removeProperty(Ids::VoiceLibFileName, nullptr);
    tree.removeProperty(Ids::VoiceLibHash, nullptr);
    const SpeakerInformation_V2* speaker = FindSpeaker(catalogue, kSingingVoiceKind, tree);
    if (speaker == nullptr) return {};
    const VoiceInformation_V2* voice = FindVersion(*speaker, tree);
    if (voice == nullptr) return {};
    UpdateVoiceInformationTree(*voice, tree);
    return tree;
}

juce::ValueTree CreateVoiceInformationTree(const VoiceInformation_V2& voice, const juce::String& characterName,
                                           const juce::String& language) {
    juce::ValueTree tree(Ids::VoiceInformation);
    tree.setProperty(Ids::CharacterName, characterName, nullptr);
    tree.setProperty(Ids::VoiceFileName, voice.voiceFileName, nullptr);
    tree.setProperty(Ids::VoiceLibFileName, voice.libraryFileName, nullptr);
    tree.setProperty(Ids::Language, language, nullptr);
    tree.setProperty(Ids::VoiceVersion, voice.version, nullptr);
    tree.setProperty(Ids::VoiceHash, voice.hash, nullptr);
    tree.setProperty(Ids::VoiceLibHash, voice.libraryHash, nullptr);
    tree.setProperty(Ids::ActiveAfterThisVersion, voice.activeAfterThisVersion, nullptr);
    // All three children are added even when empty, so a new tree has the same shape for every
    // voice.
    tree.appendChild(VocoderList(voice), nullptr);
    tree.appendChild(SpecialSymbols(voice), nullptr);
    tree.appendChild(Emotions(voice), nullptr);
    return tree;
}

// Puts back the three properties that ResolveVoiceInformationTree removes, so the two lists of
// properties have to be kept in step.
void UpdateVoiceInformationTree(const VoiceInformation_V2& voice, juce::ValueTree& tree) {
    tree.setProperty(Ids::VoiceHash, voice.hash, nullptr);
    tree.setProperty(Ids::VoiceLibFileName, voice.libraryFileName, nullptr);
    tree.setProperty(Ids::VoiceLibHash, voice.libraryHash, nullptr);
    tree.setProperty(Ids::ActiveAfterThisVersion, voice.activeAfterThisVersion, nullptr);
    ReplaceFirstChild(tree, VocoderList(voice));
    ReplaceFirstChild(tree, SpecialSymbols(voice));
}

// Returns a copy, which stays usable after the catalogue is refilled, unlike the pointers from the
// other finders. A valid tree lacking both properties would match a voice whose file name and
// version are empty.
std::optional<VoiceInformation_V2> FindVoiceInformation(const VoiceCatalogue& catalogue, const juce::ValueTree& tree) {
    if (!tree.isValid()) return std::nullopt;
    const juce::String fileName = Text(tree, Ids::VoiceFileName);
    const juce::String version = Text(tree, Ids::VoiceVersion);
    for (const auto& speaker : catalogue.speakers)
        for (const auto& voice : speaker.voices)
            if (voice.voiceFileName == fileName && voice.version == version) return voice;
    return std::nullopt;
}

juce::ValueTree WithoutSpecialSymbols(const juce::ValueTree& tree) {
    // Copied deeply first, because removing the child through a plain handle would change the
    // caller's tree. If there is no such child, the removal does nothing.
    juce::ValueTree copy = tree.createCopy();
    copy.removeChild(copy.getChildWithName(Ids::SpecialSymbol), nullptr);
    return copy;
}

// Equality is the record type's own operator. The pointer leads into the speaker's vector and is
// valid only until that vector changes.
const VoiceInformation_V2* FindListedVoice(const SpeakerInformation_V2& speaker, const VoiceInformation_V2& voice) {
    for (const VoiceInformation_V2& listed : speaker.voices)
        if (listed == voice) return &listed;
    return nullptr;
}

}  // namespace cantelo
