/*
 * Turns a fontconfig pattern or a font file into a JUCE typeface. Both loaders read the whole file
 * into memory and pass the bytes through TypefaceFromBytes, which answers null for what it cannot
 * use. The interface loader falls back on the pattern matcher when its own file gives nothing.
 */
#include "app/look/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "app/look/FontData.h"

namespace cantelo {

namespace {

// A sans-serif pattern fontconfig answers with a face that has Japanese, Korean and
// Chinese glyphs besides Latin letters.
constexpr const char* kCjkSansPattern = "sans-serif:lang=ja";

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

juce::Typeface::Ptr TypefaceFromBytes(const juce::MemoryBlock& bytes) {
    // The bytes are checked before JUCE gets them; a typeface without a name counts as a failure
    // too.
    if (!IsReadableFontData(bytes.getData(), bytes.getSize())) return nullptr;
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
    if (typeface == nullptr || typeface->getName().isEmpty()) return nullptr;
    return typeface;
}

}  // namespace

juce::Typeface::Ptr LoadMatchingSystemTypeface(const juce::String& pattern) {
    if (FcInit() == FcFalse) return nullptr;
    const PatternPtr asked(FcNameParse(reinterpret_cast<const FcChar8*>(pattern.toRawUTF8())));
    if (asked == nullptr) return nullptr;
    // The configuration's rules and then the defaults fill in the pattern; FcFontMatch expects
    // both to have run.
    FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
    FcDefaultSubstitute(asked.get());
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(nullptr, asked.get(), &result));
    if (match == nullptr || result != FcResultMatch) return nullptr;
    // The string stays owned by match: it is not freed here and is valid only while match lives.
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return nullptr;
    // A match that carries no index leaves this at 0, the first face.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // JUCE opens the first face of a collection only.
    if (index != 0) {
        juce::Logger::writeToLog("Failed to use the system font " + juce::String::fromUTF8(
                                     reinterpret_cast<const char*>(file)) + ": it is not the first of its collection.");
        return nullptr;
    }
    juce::MemoryBlock bytes;
    if (!juce::File(juce::String::fromUTF8(reinterpret_cast<const char*>(file))).loadFileAsData(bytes)) return nullptr;
    return TypefaceFromBytes(bytes);
}

juce::Typeface::Ptr LoadInterfaceTypeface(const juce::File& fontFile) {
    juce::MemoryBlock bytes;
    // A default File skips the read; a file that loads but holds no usable font also goes on to
    // the log line and the fallback.
    if (fontFile != juce::File() && fontFile.loadFileAsData(bytes))
        if (juce::Typeface::Ptr typeface = TypefaceFromBytes(bytes)) return typeface;
    juce::Logger::writeToLog("Failed to load the interface font " + fontFile.getFullPathName() +
                             "; using the system's.");
    return LoadMatchingSystemTypeface(kCjkSansPattern);
}

}  // namespace cantelo
