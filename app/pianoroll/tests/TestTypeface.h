#pragma once

#include <juce_graphics/juce_graphics.h>

// The program's interface font has kana and Latin letters; the test display has no
// such font. This typeface stands in for it: Latin letters and punctuation from
// DejaVu Sans and every glyph from the CJK blocks on from the kana font, each
// copied on first use.
class TestInterfaceTypeface : public juce::CustomTypeface {
public:
    static constexpr const char* kKanaFontFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    static juce::Typeface::Ptr Create() {
        juce::MemoryBlock font;
        juce::Typeface::Ptr kana;
        if (juce::File(kKanaFontFile).loadFileAsData(font))
            kana = juce::Typeface::createSystemTypefaceFor(font.getData(), font.getSize());
        return new TestInterfaceTypeface(juce::Typeface::createSystemTypefaceFor(juce::Font("DejaVu Sans", 12.0f, 0)),
                                         kana);
    }

    bool loadGlyphIfPossible(juce::juce_wchar c) override {
        constexpr juce::juce_wchar kFirstCjk = 0x2e80;
        const juce::Typeface::Ptr& source = c < kFirstCjk || kana == nullptr ? latin : kana;
        addGlyphsFromOtherTypeface(*source, c, 1);
        return true;
    }

private:
    TestInterfaceTypeface(juce::Typeface::Ptr latinFace, juce::Typeface::Ptr kanaFace)
        : latin(std::move(latinFace)), kana(std::move(kanaFace)) {
        setCharacteristics("Test Interface", latin->getAscent(), false, false, ' ');
    }

    juce::Typeface::Ptr latin;
    juce::Typeface::Ptr kana;
};
