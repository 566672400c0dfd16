/*
 * Checks that text is drawn with real glyphs, by comparing each character's outline with the one
 * the same typeface gives for a character it lacks. The fixture installs the look-and-feel and
 * empties the typeface cache, so that fonts asked for in a test are looked up afresh. The tests
 * cover the installed font file, lyrics in four languages, the fallbacks for a missing file or
 * family, and the check itself.
 */
#include <gtest/gtest.h>

#include "app/common/DefaultFolders.h"
#include "app/look/FontData.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/look/SystemFonts.h"

namespace cantelo {

namespace {

using namespace juce;

// A character no font has: what a typeface draws for it is its missing-glyph box.
constexpr juce_wchar kMissingCharacter = 0x10FFFD;

// Outlines are returned as text so that two glyphs can be compared as strings. The result is empty
// when there is no glyph or the glyph has no contour, as with a space.
String GlyphOutline(Typeface& typeface, juce_wchar character) {
    Array<int> glyphs;
    Array<float> offsets;
    typeface.getGlyphPositions(String::charToString(character), glyphs, offsets);
    Path outline;
    if (!glyphs.isEmpty()) typeface.getOutlineForGlyph(glyphs.getFirst(), outline);
    return outline.toString();
}

// Characters of the text drawn as the typeface's box, or not at all.
String MissingCharacters(Typeface& typeface, const String& text) {
    const String box = GlyphOutline(typeface, kMissingCharacter);
    String missing;
    for (const juce_wchar character : text) {
        // A space has no contour and would otherwise be reported as missing.
        if (CharacterFunctions::isWhitespace(character)) continue;
        const String outline = GlyphOutline(typeface, character);
        if (outline.isEmpty() || outline == box) missing << String::charToString(character);
    }
    return missing;
}

struct LyricCase {
    const char* language;
    const char* lyrics;
};

// The u8 prefix fixes the bytes as UTF-8 for String::fromUTF8, whatever character set the compiler
// uses. Such literals convert to const char* only up to C++17.
const LyricCase kLyricCases[] = {
    {"Japanese", u8"さくら さくら やよいのそらは ガギグ ー"},
    {"Korean", u8"아리랑 아리랑 아라리요"},
    {"Mandarin", u8"茉莉花 好一朵美丽的"},
    {"English", "Twinkle, twinkle, little star! How I wonder"},
};

class InterfaceFont : public ::testing::Test {
protected:
    void SetUp() override {
        LookAndFeel::setDefaultLookAndFeel(&look);
        // Cleared after the look is installed, so typefaces cached under an earlier default are
        // not reused.
        Typeface::clearTypefaceCache();
    }
    void TearDown() override {
        // The default must stop pointing at the look before the fixture, which owns it, is
        // destroyed.
        LookAndFeel::setDefaultLookAndFeel(nullptr);
        Typeface::clearTypefaceCache();
    }
    LookAndFeel_NW look{true};
};

}  // namespace

TEST(InterfaceFontFile, TheBuildPutsTheInterfaceFontInTheInstallFolder) {
    const File fontFile = DefaultFolders::Get().fontFile;
    EXPECT_EQ(fontFile.getFileName(), "NotoSansCJKjp-Regular.otf");
    MemoryBlock bytes;
    ASSERT_TRUE(fontFile.loadFileAsData(bytes)) << fontFile.getFullPathName();
    EXPECT_TRUE(IsReadableFontData(bytes.getData(), bytes.getSize()));
}

TEST_F(InterfaceFont, LyricsOfEveryLanguageAreDrawnWithoutBoxes) {
    const Typeface::Ptr typeface = Font(16.0f).getTypefacePtr();
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), "Noto Sans CJK JP");
    for (const LyricCase& lyricCase : kLyricCases)
        EXPECT_EQ(MissingCharacters(*typeface, String::fromUTF8(lyricCase.lyrics)), String()) << lyricCase.language;
}

// Guards the other tests: if MissingCharacters never reported anything, they would pass with any
// font. The Latin letter must be left out and the kana, Hangul and Han characters returned in text
// order, which relies on the font found under this name lacking them.
TEST_F(InterfaceFont, TheBoxCheckSeesBoxesOfAFontWithoutTheGlyphs) {
    const Typeface::Ptr latinOnly = Typeface::createSystemTypefaceFor(Font("DejaVu Sans", 16.0f, Font::plain));
    ASSERT_NE(latinOnly, nullptr);
    EXPECT_EQ(MissingCharacters(*latinOnly, String::fromUTF8(u8"aさ한中")), String::fromUTF8(u8"さ한中"));
}

TEST_F(InterfaceFont, AMissingFontFileFallsBackToASystemFontWithTheGlyphs) {
    // No file exists at this path, so the typeface has to come from the system's fonts, and one
    // typeface must cover all the lyrics.
    const Typeface::Ptr fallback = LoadInterfaceTypeface(File("/nonexistent/font/NotoSansCJKjp-Regular.otf"));
    ASSERT_NE(fallback, nullptr);
    for (const LyricCase& lyricCase : kLyricCases)
        EXPECT_EQ(MissingCharacters(*fallback, String::fromUTF8(lyricCase.lyrics)), String()) << lyricCase.language;
}

TEST_F(InterfaceFont, FamiliesTheSystemLacksAreDrawnInTheNearestSystemFont) {
    // Phonemes, badges and key names ask for Arial, which Linux systems rarely have.
    const Typeface::Ptr arial = Font("Arial", 12.0f, Font::plain).getTypefacePtr();
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(MissingCharacters(*arial, "C#4 kya"), String());
}

}  // namespace cantelo
