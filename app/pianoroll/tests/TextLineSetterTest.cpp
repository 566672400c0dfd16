#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "app/look/tests/ImageProbe.h"
#include "app/pianoroll/TextLineSetter.h"

namespace cantelo {

namespace {

struct Placed {
    juce::String text;
    juce::Rectangle<float> area;
    juce::Justification justification;
    juce::Colour colour;
};

// Texts as a roll draws them, each many times: lyrics, phonemes, the dots of badges that
// do not fit, in boxes from too narrow for a glyph to wider than the text, so that the
// same text is cut to different counts of glyphs one draw after another.
std::vector<Placed> SomeLines(juce::Random& random) {
    const juce::String texts[] = {"...", juce::String::fromUTF8("さくら"), "k a", "C4", "Falsetto", "W i"};
    const juce::Justification justifications[] = {juce::Justification::centred, juce::Justification::centredLeft,
                                                  juce::Justification::bottomLeft, juce::Justification::centredRight,
                                                  juce::Justification::topLeft};
    std::vector<Placed> lines;
    // A text ending in a space, whole, centred (its bounds without the space) and then
    // against the right (with it), and back.
    for (int i = 0; i < 6; ++i)
        lines.push_back({"ka ",
                         {20.0f * static_cast<float>(i), 10.0f * static_cast<float>(i), 60.0f, 20.0f},
                         i % 2 == 0 ? juce::Justification::centred : juce::Justification::centredRight,
                         juce::Colours::white});
    for (int i = 0; i < 400; ++i) {
        const float width = random.nextInt(4) == 0 ? random.nextFloat() * 6.0f : random.nextFloat() * 70.0f;
        lines.push_back({texts[random.nextInt(6)],
                         {-10.0f + random.nextFloat() * 200.0f, -8.0f + random.nextFloat() * 70.0f, width,
                          4.0f + random.nextFloat() * 24.0f},
                         justifications[random.nextInt(5)],
                         juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0x80000000u)});
    }
    return lines;
}

juce::Image Drawn(const std::vector<Placed>& lines, bool shortcuts, float scale) {
    juce::Image image(juce::Image::ARGB, static_cast<int>(200 * scale), static_cast<int>(70 * scale), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.fillAll(juce::Colour(0xff303040));
    TextLineSetter setter(juce::Font("Arial", 15.0f, juce::Font::plain), shortcuts);
    for (const Placed& line : lines) {
        g.setColour(line.colour);
        setter.Draw(g, line.text, line.area, line.justification);
    }
    return image;
}

}  // namespace

// One setter draws the same texts over and over, cut to different widths and placed in
// different ways: each draw's glyphs land where Graphics::drawText puts them.
TEST(TextLineSetter, TextsDrawnAgainInOtherBoxesLandWhereDrawTextPutsThem) {
    juce::Random random(2718);
    for (const float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        for (int round = 0; round < 3; ++round) {
            const std::vector<Placed> lines = SomeLines(random);
            EXPECT_EQ(ImageProbe::DifferingStoredPixels(Drawn(lines, true, scale), Drawn(lines, false, scale)), 0);
        }
    }
}

}  // namespace cantelo
