/*
 * Turns the service's JSON text, fresh or saved, into speaker records. Reading goes from the
 * outside in: catalogue, speaker, voice, then vocoders and symbols, each level passing the install
 * roots down to the records that carry them. The small helpers tolerate absent or mistyped members
 * by leaving the field at its default, so one bad entry does not reject the catalogue; only text
 * that is not a JSON array does. Records keep the order of the JSON, on which the searches for a
 * first match or a newest version depend.
 */
#include "app/voicelibrary/VoiceCatalogueReader.h"

#include <vector>

#include "app/common/JsonText.h"

namespace cantelo {

namespace {

// The member names, looked up in the string pool once rather than on every read.
namespace key {
const juce::Identifier active_after_this_version{"active_after_this_version"};
const juce::Identifier description{"description"};
const juce::Identifier emotion_colors{"emotion_colors"};
const juce::Identifier emotions{"emotions"};
const juce::Identifier hash{"hash"};
const juce::Identifier sha256{"sha256"};
const juce::Identifier id{"id"};
const juce::Identifier image{"image"};
const juce::Identifier label{"label"};
const juce::Identifier language{"language"};
const juce::Identifier lower_bpm{"lower_bpm"};
const juce::Identifier lower_note_number{"lower_note_number"};
const juce::Identifier name{"name"};
const juce::Identifier name_for_url{"name_for_url"};
const juce::Identifier released_at{"released_at"};
const juce::Identifier speaker{"speaker"};
const juce::Identifier speakerinformations{"speakerinformations"};
const juce::Identifier special_symbol_information{"special_symbol_information"};
const juce::Identifier special_symbols{"special_symbols"};
const juce::Identifier sub_languages{"sub_languages"};
const juce::Identifier symbol_group{"symbol_group"};
const juce::Identifier symbols{"symbols"};
const juce::Identifier type{"type"};
const juce::Identifier upper_bpm{"upper_bpm"};
const juce::Identifier upper_note_number{"upper_note_number"};
const juce::Identifier version{"version"};
const juce::Identifier vocoderfiles{"vocoderfiles"};
const juce::Identifier vocoderlibraries{"vocoderlibraries"};
const juce::Identifier voicefiles{"voicefiles"};
const juce::Identifier voicelibraries{"voicelibraries"};
const juce::Identifier voices{"voices"};
}  // namespace key

// Asks only for presence: a member whose value is null counts here, while Member returns the same
// void value for a null and an absent one.
bool Has(const juce::var& object, const juce::Identifier& name) {
    const auto* members = object.getDynamicObject();
    return members != nullptr && members->hasProperty(name);
}

// Anything but an object gives a void value, so nested reads can be chained without checking each
// level.
juce::var Member(const juce::var& object, const juce::Identifier& name) {
    const auto* members = object.getDynamicObject();
    return members != nullptr ? members->getProperty(name) : juce::var();
}

// A value that is not text leaves the field as it was: a version written as the number 2 stays
// empty rather than becoming "2".
void ReadText(const juce::var& object, const juce::Identifier& name, juce::String& field) {
    const juce::var value = Member(object, name);
    if (value.isString()) field = value.toString();
}

// The JSON reader keeps a number written without fraction or exponent that fits 32
// bits as an int; nothing else counts as an integer.
bool ReadInteger(const juce::var& object, const juce::Identifier& name, int32_t& out) {
    const juce::var value = Member(object, name);
    // A value of 3 passes, but 3.0 arrives as a double and true as a bool, and both are refused
    // with out untouched.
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
        // For "a;;b" the separators are found at 1 and 2, giving "a", "" and "b". A trailing
        // separator adds a last empty piece. Keeping empty pieces matters for lists matched by
        // position, such as styles and their colours.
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
        const juce::var language = Member(element, key::language);
        // An element lacking one of the three is dropped whole, so no entry is stored for a
        // translation with a part missing.
        if (!Has(language, key::name) || !Has(element, key::name) || !Has(element, key::description)) continue;
        out.push_back({Member(language, key::name).toString(), Member(element, key::name).toString(),
                       Member(element, key::description).toString()});
    }
}

// Holds the one library chosen for a voice or vocoder. All fields stay empty when none qualifies,
// which leaves the record without a library.
struct Library {
    juce::String fileName, version, hash, sha256;
};

// Looks at presence only and does not ask for sha256, so a library without that digest can still
// be chosen.
bool HasLibraryMembers(const juce::var& element) {
    return Has(element, key::name) && Has(element, key::version) && Has(element, key::hash);
}

void ReadLibraryTexts(const juce::var& element, Library& library) {
    ReadText(element, key::name, library.fileName);
    ReadText(element, key::version, library.version);
    ReadText(element, key::hash, library.hash);
    ReadText(element, key::sha256, library.sha256);
}

// In a list the first ".dll" library is taken; a list element with the three members
// but a name that is no text ends the walk without a library. A single object is
// taken whatever its name.
Library ChooseLibrary(const juce::var& member) {
    Library library;
    if (member.isArray()) {
        for (const auto& element : *member.getArray()) {
            if (!HasLibraryMembers(element)) continue;
            const juce::var name = Member(element, key::name);
            if (!name.isString()) break;
            // From a list of "a.dylib", "b.dll", "c.dll" this picks "b.dll". The comparison is
            // case-sensitive, so "b.DLL" is passed over.
            if (ExtensionOf(name.toString()) != ".dll") continue;
            ReadLibraryTexts(element, library);
            break;
        }
    } else if (HasLibraryMembers(member)) {
        ReadLibraryTexts(member, library);
    }
    return library;
}

void ReadRange(const juce::var& object, const juce::Identifier& lowerName, const juce::Identifier& upperName,
               int32_t& lower, int32_t& upper) {
    int32_t low = 0, high = 0;
    // Both bounds or neither: with one missing or not an integer, the caller's defaults stay,
    // rather than one default being mixed with one value read.
    if (!ReadInteger(object, lowerName, low) || !ReadInteger(object, upperName, high)) return;
    lower = low;
    // Keeps the range from being inverted: a lower bound of 60 with an upper of 48 becomes 60 to
    // 60.
    upper = juce::jmax(low, high);
}

}  // namespace

// The dot is part of the result: "voice.tar.gz" gives ".gz", "voice." gives "." and a name without
// a dot gives an empty string.
juce::String ExtensionOf(const juce::String& text) {
    const int at = text.lastIndexOfChar('.');
    return at < 0 ? juce::String() : text.substring(at);
}

SpecialSymbolInformation ReadSpecialSymbolInformation(const juce::var& element) {
    SpecialSymbolInformation symbol;
    ReadText(element, key::name, symbol.displayName);
    const juce::var group = Member(element, key::symbol_group);
    const juce::var symbols = Member(group, key::symbols);
    // The symbols come as one comma-separated text inside the group object. Pieces are not
    // trimmed, so "a, b" gives "a" and " b".
    if (symbols.isString())
        for (const auto& piece : Split(symbols.toString(), ',')) symbol.symbols.add(piece);
    ReadLocalizedEntries(Member(element, key::special_symbol_information), symbol.localizedInfos);
    return symbol;
}

VocoderInformation_V2 ReadVocoderInformation(const juce::var& element, const VoiceFileHashes& roots) {
    VocoderInformation_V2 vocoder;
    // Each vocoder gets its own copy of the roots, the same ones as its voice.
    vocoder.installRoots = roots;
    ReadText(element, key::name, vocoder.fileName);
    ReadText(element, key::version, vocoder.version);
    ReadText(element, key::hash, vocoder.hash);
    ReadText(element, key::label, vocoder.label);
    const Library library = ChooseLibrary(Member(element, key::vocoderlibraries));
    vocoder.libraryFileName = library.fileName;
    vocoder.libraryVersion = library.version;
    vocoder.libraryHash = library.hash;
    return vocoder;
}

// Has no failure result: an element that is no object at all still gives a record with the roots
// set and the other fields at their defaults. Code that uses a voice therefore has to check for an
// empty name or version itself.
VoiceInformation_V2 ReadVoiceInformation(const juce::var& element, const VoiceFileHashes& roots) {
    VoiceInformation_V2 voice;
    voice.installRoots = roots;
    ReadText(element, key::name, voice.voiceFileName);
    ReadText(element, key::version, voice.version);
    ReadText(element, key::hash, voice.hash);
    ReadText(element, key::sha256, voice.sha256);
    const juce::var emotions = Member(element, key::emotions);
    // Styles and colours are split independently and may differ in length; their shared index is
    // the only link between them.
    if (emotions.isString()) voice.emotions = Split(emotions.toString(), ';');
    const juce::var colors = Member(element, key::emotion_colors);
    if (colors.isString()) voice.emotionColors = Split(colors.toString(), ';');
    ReadText(element, key::active_after_this_version, voice.activeAfterThisVersion);
    const Library library = ChooseLibrary(Member(element, key::voicelibraries));
    voice.libraryFileName = library.fileName;
    voice.libraryVersion = library.version;
    voice.libraryHash = library.hash;
    voice.librarySha256 = library.sha256;
    const juce::var vocoders = Member(element, key::vocoderfiles);
    // A malformed element still adds a record with empty fields, so the list keeps its length; the
    // same goes for the symbols below, whereas a sub-language without a text name is dropped.
    if (vocoders.isArray())
        for (const auto& vocoder : *vocoders.getArray())
            voice.vocoders.push_back(ReadVocoderInformation(vocoder, roots));
    const juce::var symbols = Member(element, key::special_symbols);
    if (symbols.isArray())
        for (const auto& symbol : *symbols.getArray())
            voice.specialSymbols.push_back(ReadSpecialSymbolInformation(symbol));
    const juce::var languages = Member(element, key::sub_languages);
    if (languages.isArray())
        for (const auto& language : *languages.getArray()) {
            const juce::var name = Member(language, key::name);
            if (name.isString()) voice.subLanguages.push_back(name.toString());
        }
    return voice;
}

SpeakerInformation_V2 ReadSpeakerInformation(const juce::var& entry, const VoiceFileHashes& roots) {
    SpeakerInformation_V2 speaker;
    // Despite the plural this member is read as a single object describing the speaker's voice
    // library; the versions are in its voicefiles list.
    const juce::var voices = Member(entry, key::voices);
    if (voices.isVoid()) return speaker;  // absent or null
    ReadText(voices, key::name, speaker.voiceLibraryName);
    const juce::var person = Member(voices, key::speaker);
    // Returning here leaves the voices empty, and a speaker without voices is not matched by the
    // catalogue queries.
    if (person.isVoid() || !Has(person, key::name)) return speaker;

    ReadText(person, key::name, speaker.speakerName);
    ReadText(person, key::name_for_url, speaker.nameForUrl);
    ReadLocalizedEntries(Member(person, key::speakerinformations), speaker.localizedInfos);
    const juce::var released = Member(person, key::released_at);
    // Text that cannot be parsed as an ISO 8601 date gives JUCE's zero time, the start of 1970.
    if (released.isString()) speaker.releasedAt = juce::Time::fromISO8601(released.toString());
    ReadRange(voices, key::lower_note_number, key::upper_note_number, speaker.lowerNoteNumber, speaker.upperNoteNumber);
    ReadRange(voices, key::lower_bpm, key::upper_bpm, speaker.lowerBpm, speaker.upperBpm);
    ReadText(voices, key::image, speaker.imageUrl);
    ReadText(Member(voices, key::language), key::name, speaker.languageName);
    // The kind decides which queries see the speaker. Without an integer id the record keeps its
    // default kind.
    ReadInteger(Member(voices, key::type), key::id, speaker.kind);
    const juce::var labels = Member(voices, key::label);
    if (labels.isArray())
        for (const auto& label : *labels.getArray())
            if (label.isString()) speaker.labels.push_back(label.toString());
    const juce::var files = Member(voices, key::voicefiles);
    if (files.isArray()) {
        speaker.voices.reserve(static_cast<size_t>(files.size()));
        // Order is kept as delivered, because the search for a default voice takes the last
        // installed version as the newest.
        for (const auto& file : *files.getArray()) speaker.voices.push_back(ReadVoiceInformation(file, roots));
    }
    return speaker;
}

// The install roots must be set in the catalogue before this call, since they are copied into the
// records as they are read.
bool ReadVoiceCatalogue(const juce::String& jsonText, VoiceCatalogue& catalogue) {
    const juce::var entries = ParseJsonText(jsonText);
    // Returns before anything is changed, so a failed read keeps the previous speakers. An empty
    // array is a successful read and clears them.
    if (!entries.isArray()) return false;
    std::vector<SpeakerInformation_V2> speakers;
    speakers.reserve(static_cast<size_t>(entries.size()));
    for (const auto& entry : *entries.getArray())
        speakers.push_back(ReadSpeakerInformation(entry, catalogue.installRoots));
    // Replaces the whole list at once; pointers to earlier speakers or voices are invalid from
    // here on.
    catalogue.speakers = std::move(speakers);
    return true;
}

}  // namespace cantelo
