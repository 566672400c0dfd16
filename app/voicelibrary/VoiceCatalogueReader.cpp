#include "app/voicelibrary/VoiceCatalogueReader.h"

#include <vector>

#include "app/common/JsonText.h"

namespace {

bool Has(const juce::var& object, const char* name) {
    const auto* members = object.getDynamicObject();
    return members != nullptr && members->hasProperty(name);
}

juce::var Member(const juce::var& object, const char* name) {
    const auto* members = object.getDynamicObject();
    return members != nullptr ? members->getProperty(name) : juce::var();
}

void ReadText(const juce::var& object, const char* name, juce::String& field) {
    const juce::var value = Member(object, name);
    if (value.isString()) field = value.toString();
}

// The JSON reader keeps a number written without fraction or exponent that fits 32
// bits as an int; nothing else counts as an integer.
bool ReadInteger(const juce::var& object, const char* name, int32_t& out) {
    const juce::var value = Member(object, name);
    if (!value.isInt()) return false;
    out = static_cast<int32_t>(static_cast<int>(value));
    return true;
}

// Pieces between separators, empty ones included; none for an empty text.
std::vector<juce::String> Split(const juce::String& text, juce::juce_wchar separator) {
    std::vector<juce::String> pieces;
    if (text.isEmpty()) return pieces;
    int start = 0;
    for (;;) {
        const int at = text.indexOfChar(start, separator);
        if (at < 0) {
            pieces.push_back(text.substring(start));
            return pieces;
        }
        pieces.push_back(text.substring(start, at));
        start = at + 1;
    }
}

// Localised texts: an element counts when its language has a name and it has both a
// name and a description, whatever their JSON types.
void ReadLocalizedEntries(const juce::var& array, std::vector<LocalizedEntry>& out) {
    if (!array.isArray()) return;
    for (const auto& element : *array.getArray()) {
        const juce::var language = Member(element, "language");
        if (!Has(language, "name") || !Has(element, "name") || !Has(element, "description")) continue;
        out.push_back({Member(language, "name").toString(), Member(element, "name").toString(),
                       Member(element, "description").toString()});
    }
}

struct Library {
    juce::String fileName, version, hash;
};

bool HasLibraryMembers(const juce::var& element) {
    return Has(element, "name") && Has(element, "version") && Has(element, "hash");
}

void ReadLibraryTexts(const juce::var& element, Library& library) {
    ReadText(element, "name", library.fileName);
    ReadText(element, "version", library.version);
    ReadText(element, "hash", library.hash);
}

// In a list the first ".dll" library is taken; a list element with the three members
// but a name that is no text ends the walk without a library. A single object is
// taken whatever its name.
Library ChooseLibrary(const juce::var& member) {
    Library library;
    if (member.isArray()) {
        for (const auto& element : *member.getArray()) {
            if (!HasLibraryMembers(element)) continue;
            const juce::var name = Member(element, "name");
            if (!name.isString()) break;
            if (ExtensionOf(name.toString()) != ".dll") continue;
            ReadLibraryTexts(element, library);
            break;
        }
    } else if (HasLibraryMembers(member)) {
        ReadLibraryTexts(member, library);
    }
    return library;
}

void ReadRange(const juce::var& object, const char* lowerName, const char* upperName, int32_t& lower,
               int32_t& upper) {
    int32_t low = 0, high = 0;
    if (!ReadInteger(object, lowerName, low) || !ReadInteger(object, upperName, high)) return;
    lower = low;
    upper = juce::jmax(low, high);
}

}  // namespace

juce::String ExtensionOf(const juce::String& text) {
    const int at = text.lastIndexOfChar('.');
    return at < 0 ? juce::String() : text.substring(at);
}

SpecialSymbolInformation ReadSpecialSymbolInformation(const juce::var& element) {
    SpecialSymbolInformation symbol;
    ReadText(element, "name", symbol.displayName);
    const juce::var group = Member(element, "symbol_group");
    const juce::var symbols = Member(group, "symbols");
    if (symbols.isString())
        for (const auto& piece : Split(symbols.toString(), ',')) symbol.symbols.add(piece);
    ReadLocalizedEntries(Member(element, "special_symbol_information"), symbol.localizedInfos);
    return symbol;
}

VocoderInformation_V2 ReadVocoderInformation(const juce::var& element, const VoiceFileHashes& roots) {
    VocoderInformation_V2 vocoder;
    vocoder.installRoots = roots;
    ReadText(element, "name", vocoder.fileName);
    ReadText(element, "version", vocoder.version);
    ReadText(element, "hash", vocoder.hash);
    ReadText(element, "label", vocoder.label);
    const Library library = ChooseLibrary(Member(element, "vocoderlibraries"));
    vocoder.libraryFileName = library.fileName;
    vocoder.libraryVersion = library.version;
    vocoder.libraryHash = library.hash;
    return vocoder;
}

VoiceInformation_V2 ReadVoiceInformation(const juce::var& element, const VoiceFileHashes& roots) {
    VoiceInformation_V2 voice;
    voice.installRoots = roots;
    ReadText(element, "name", voice.voiceFileName);
    ReadText(element, "version", voice.version);
    ReadText(element, "hash", voice.hash);
    const juce::var emotions = Member(element, "emotions");
    if (emotions.isString()) voice.emotions = Split(emotions.toString(), ';');
    const juce::var colors = Member(element, "emotion_colors");
    if (colors.isString()) voice.emotionColors = Split(colors.toString(), ';');
    ReadText(element, "active_after_this_version", voice.activeAfterThisVersion);
    const Library library = ChooseLibrary(Member(element, "voicelibraries"));
    voice.libraryFileName = library.fileName;
    voice.libraryVersion = library.version;
    voice.libraryHash = library.hash;
    const juce::var vocoders = Member(element, "vocoderfiles");
    if (vocoders.isArray())
        for (const auto& vocoder : *vocoders.getArray()) voice.vocoders.push_back(ReadVocoderInformation(vocoder, roots));
    const juce::var symbols = Member(element, "special_symbols");
    if (symbols.isArray())
        for (const auto& symbol : *symbols.getArray()) voice.specialSymbols.push_back(ReadSpecialSymbolInformation(symbol));
    const juce::var languages = Member(element, "sub_languages");
    if (languages.isArray())
        for (const auto& language : *languages.getArray()) {
            const juce::var name = Member(language, "name");
            if (name.isString()) voice.subLanguages.push_back(name.toString());
        }
    return voice;
}

SpeakerInformation_V2 ReadSpeakerInformation(const juce::var& entry, const VoiceFileHashes& roots) {
    SpeakerInformation_V2 speaker;
    const juce::var voices = Member(entry, "voices");
    if (voices.isVoid()) return speaker;  // absent or null
    ReadText(voices, "name", speaker.voiceLibraryName);
    const juce::var person = Member(voices, "speaker");
    if (person.isVoid() || !Has(person, "name")) return speaker;

    ReadText(person, "name", speaker.speakerName);
    ReadText(person, "name_for_url", speaker.nameForUrl);
    ReadLocalizedEntries(Member(person, "speakerinformations"), speaker.localizedInfos);
    const juce::var released = Member(person, "released_at");
    if (released.isString()) speaker.releasedAt = juce::Time::fromISO8601(released.toString());
    ReadRange(voices, "lower_note_number", "upper_note_number", speaker.lowerNoteNumber, speaker.upperNoteNumber);
    ReadRange(voices, "lower_bpm", "upper_bpm", speaker.lowerBpm, speaker.upperBpm);
    ReadText(voices, "image", speaker.imageUrl);
    ReadText(Member(voices, "language"), "name", speaker.languageName);
    ReadInteger(Member(voices, "type"), "id", speaker.kind);
    const juce::var labels = Member(voices, "label");
    if (labels.isArray())
        for (const auto& label : *labels.getArray())
            if (label.isString()) speaker.labels.push_back(label.toString());
    const juce::var files = Member(voices, "voicefiles");
    if (files.isArray())
        for (const auto& file : *files.getArray()) speaker.voices.push_back(ReadVoiceInformation(file, roots));
    return speaker;
}

bool ReadVoiceCatalogue(const juce::String& jsonText, VoiceCatalogue& catalogue) {
    const juce::var entries = ParseJsonText(jsonText);
    if (!entries.isArray()) return false;
    std::vector<SpeakerInformation_V2> speakers;
    for (const auto& entry : *entries.getArray()) speakers.push_back(ReadSpeakerInformation(entry, catalogue.installRoots));
    catalogue.speakers = std::move(speakers);
    return true;
}
