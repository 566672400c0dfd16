/*
 * Turns an icon's enumerator into a drawable of the asked colour. SvgOf supplies the picture as
 * SVG text, and Make parses it, builds the drawable and swaps its white for the colour. The
 * pictures share one exact white because that is the only colour the swap looks for. Nothing is
 * cached, so each call builds a new drawable, which the caller owns.
 */
#include "app/host/TransportIcons.h"

namespace cantelo {

namespace {

// The text is a string literal, so it outlives the call and nobody frees it. A path's numbers only
// mean something inside its own view box, so a shape copied from one icon to another has to be
// rescaled.
const char* SvgOf(TransportIcons::Icon icon) {
    switch (icon) {
        case TransportIcons::Play:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path fill="#ffffff" d="M0 0 L100 50 L0 100 Z"/></svg>)";
        case TransportIcons::Stop:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path fill="#ffffff" d="M10 10 L90 10 L90 90 L10 90 Z"/></svg>)";
        case TransportIcons::ToStart:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path fill="#ffffff" d="M100 0 L10 50 L100 100 Z M0 0 L10 0 L10 100 L0 100 Z"/></svg>)";
        case TransportIcons::Loop:
            // Two opposed arcs, each ending in an arrowhead.
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-100 -100 200 200"><path fill="none" stroke="#ffffff" stroke-width="25" d="M-70 -10 A70 70 0 0 1 45 -54"/><path fill="#ffffff" d="M20 -90 L85 -70 L45 -15 Z"/><path fill="none" stroke="#ffffff" stroke-width="25" d="M70 10 A70 70 0 0 1 -45 54"/><path fill="#ffffff" d="M-20 90 L-85 70 L-45 15 Z"/></svg>)";
        case TransportIcons::Metronome:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 56 56"><path fill="#ffffff" d="M21 4 L35 4 L46 52 L10 52 Z M24 9 L16 46 L40 46 L32 9 Z"/><path fill="#ffffff" d="M26 40 L42 12 L45 14 L30 41 Z"/><circle fill="#ffffff" cx="28" cy="40" r="4"/></svg>)";
        case TransportIcons::Undo:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24.7 23.6"><path fill="#ffffff" d="M0 7 L8 0 L8 4.5 C17 4.5 24.7 8 24.7 15 C24.7 19 22 22 18 23.6 C21 21 22 18.5 22 16 C22 11 16 9.5 8 9.5 L8 14 Z"/></svg>)";
        case TransportIcons::Redo:
            return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24.7 23.6"><path fill="#ffffff" d="M24.7 7 L16.7 0 L16.7 4.5 C7.7 4.5 0 8 0 15 C0 19 2.7 22 6.7 23.6 C3.7 21 2.7 18.5 2.7 16 C2.7 11 8.7 9.5 16.7 9.5 L16.7 14 Z"/></svg>)";
    }
    // Reached only by a value that is none of the enumerators, since each of them returns inside
    // the switch.
    return "";
}

}  // namespace

std::unique_ptr<juce::Drawable> TransportIcons::Make(Icon icon, juce::Colour colour) {
    const std::unique_ptr<juce::XmlElement> svg = juce::parseXML(SvgOf(icon));
    if (svg == nullptr) return nullptr;
    std::unique_ptr<juce::Drawable> drawable = juce::Drawable::createFromSVG(*svg);
    // The match is exact and covers fills and strokes: a shape drawn in any other shade would keep
    // that shade whatever the theme.
    if (drawable != nullptr) drawable->replaceColour(juce::Colours::white, colour);
    return drawable;
}

}  // namespace cantelo
