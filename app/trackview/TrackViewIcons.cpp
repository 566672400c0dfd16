/*
 * Keeps the icon artwork in the program as SVG text and turns it into drawables when asked. Parse
 * takes a string through an XML tree to a drawable, while MakePlusSign builds its shape straight
 * from a path, with no text to parse. Both hand back a new object that the caller owns, and they
 * share no state.
 */
#include "app/trackview/TrackViewIcons.h"

namespace cantelo {

namespace TrackViewIcons {

// Three crossing arms with two pairs of barbs each.
const char* const kSnowflake =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 29.3 33" width="29.3" height="33">)"
    R"(<g fill="none" stroke="#ffffff" stroke-width="2.2" stroke-linecap="round">)"
    R"(<path d="M14.65 2.5 V30.5 M2.5 9.5 L26.8 23.5 M2.5 23.5 L26.8 9.5"/>)"
    R"(<path d="M10.9 4.6 L14.65 8.1 L18.4 4.6 M10.9 28.4 L14.65 24.9 L18.4 28.4"/>)"
    R"(<path d="M3.2 14.3 L8.1 12.7 L7 7.7 M26.1 18.7 L21.2 20.3 L22.3 25.3"/>)"
    R"(<path d="M3.2 18.7 L8.1 20.3 L7 25.3 M26.1 14.3 L21.2 12.7 L22.3 7.7"/>)"
    R"(</g></svg>)";

// Two note heads joined by a thick beam over their stems.
const char* const kAudioNotes =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">)"
    R"(<path fill="#000000" d="M176 96 L448 40 V360 C448 404 404 432 368 432 C332 432 312 408 312 380)"
    R"( C312 346 346 320 384 320 C396 320 404 322 412 326 V138 L212 178 V408 C212 452 168 480 132 480)"
    R"( C96 480 76 456 76 428 C76 394 110 368 148 368 C160 368 168 370 176 374 Z"/>)"
    R"(</svg>)";

// Text that is not well-formed XML gives a null tree, which is passed on as a null drawable and
// not dereferenced.
std::unique_ptr<juce::Drawable> Parse(const char* svgText) {
    const std::unique_ptr<juce::XmlElement> svg = juce::XmlDocument::parse(juce::String::fromUTF8(svgText));
    return svg != nullptr ? juce::Drawable::createFromSVG(*svg) : nullptr;
}

// The second startNewSubPath lifts the pen; without it a diagonal would join (100, 50) to (50, 0).
// Strokes are centred on their lines, so the upright one covers x from 45 to 55.
std::unique_ptr<juce::Drawable> MakePlusSign() {
    constexpr float kBox = 100.0f, kStroke = 10.0f;
    juce::Path plus;
    plus.startNewSubPath(0.0f, kBox / 2.0f);
    plus.lineTo(kBox, kBox / 2.0f);
    plus.startNewSubPath(kBox / 2.0f, 0.0f);
    plus.lineTo(kBox / 2.0f, kBox);
    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath(plus);
    drawable->setFill(juce::FillType());
    drawable->setStrokeFill(juce::Colours::white);
    drawable->setStrokeType(juce::PathStrokeType(kStroke));
    return drawable;
}

}  // namespace TrackViewIcons

}  // namespace cantelo
