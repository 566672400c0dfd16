/*
 * Holds the widget icons as SVG text and turns such text into drawables. The icons are constants
 * joined by the compiler from adjacent string literals; Parse does the conversion at run time,
 * anew for each call.
 */
#include "app/widgets/WidgetIcons.h"

namespace cantelo {

namespace WidgetIcons {

// The plus spans 2.7 to 6.7 both ways, which centres it on the lens at 4.7.
const char* const kZoomIn =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 11.5 11.6" width="11.5" height="11.6">)"
    R"(<circle cx="4.7" cy="4.7" r="3.9" fill="none" stroke="#fff" stroke-width="1.3"/>)"
    R"(<path d="M7.5 7.6 L10.9 11" fill="none" stroke="#fff" stroke-width="1.7" stroke-linecap="round"/>)"
    R"(<path d="M2.7 4.7 H6.7 M4.7 2.7 V6.7" fill="none" stroke="#fff" stroke-width="1.1"/>)"
    R"(</svg>)";

// Lens and handle repeat kZoomIn, so a change to one needs the same change in the other.
const char* const kZoomOut =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 11.5 11.6" width="11.5" height="11.6">)"
    R"(<circle cx="4.7" cy="4.7" r="3.9" fill="none" stroke="#fff" stroke-width="1.3"/>)"
    R"(<path d="M7.5 7.6 L10.9 11" fill="none" stroke="#fff" stroke-width="1.7" stroke-linecap="round"/>)"
    R"(<path d="M2.7 4.7 H6.7" fill="none" stroke="#fff" stroke-width="1.1"/>)"
    R"(</svg>)";

// The colour must be a string literal, as the compiler joins it between the quotes that end one
// piece and start the next. The space that opens the third piece separates 8.7 from 15.3 in the
// path.
#define CANTELO_LETTER_S(colour)                                                                            \
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 19" width="23" height="19">)"                \
    R"(<path d="M15.2 5.6 C14.4 4.3 13.1 3.6 11.5 3.6 C9.3 3.6 7.9 4.8 7.9 6.5 C7.9 10.3 15.3 8.7)"         \
    R"( 15.3 12.6 C15.3 14.4 13.7 15.5 11.5 15.5 C9.6 15.5 8.2 14.7 7.5 13.3" fill="none" stroke=")" colour \
    R"(" stroke-width="2" stroke-linecap="round"/></svg>)"

// The three stems stand 5.2 apart, at 6.3, 11.5 and 16.7. The view box equals that of the S, so
// both letters scale alike.
#define CANTELO_LETTER_M(colour)                                                                               \
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 23 19" width="23" height="19">)"                   \
    R"(<path d="M6.3 15.4 V7.2 M6.3 9.6 C6.3 7.8 7.5 6.9 8.8 6.9 C10.3 6.9 11.5 7.8 11.5 9.6 V15.4)"           \
    R"( M11.5 9.6 C11.5 7.8 12.7 6.9 14.1 6.9 C15.5 6.9 16.7 7.8 16.7 9.6 V15.4" fill="none" stroke=")" colour \
    R"(" stroke-width="1.9" stroke-linecap="round" stroke-linejoin="round"/></svg>)"

// Solo and mute share one grey when off; each has its own colour when on.
const char* const kSolo = CANTELO_LETTER_S("#a0a0a0");
const char* const kSoloOn = CANTELO_LETTER_S("#02020a");
const char* const kMute = CANTELO_LETTER_M("#a0a0a0");
const char* const kMuteOn = CANTELO_LETTER_M("#faeaea");

#undef CANTELO_LETTER_S
#undef CANTELO_LETTER_M

// Returns null when the text is not well-formed XML or yields no drawable, so callers must check.
// The caller owns the result, while the XML tree is needed only during the conversion and is freed
// on return.
std::unique_ptr<juce::Drawable> Parse(const char* svgText) {
    const std::unique_ptr<juce::XmlElement> svg = juce::XmlDocument::parse(juce::String::fromUTF8(svgText));
    if (svg == nullptr) return nullptr;
    return juce::Drawable::createFromSVG(*svg);
}

}  // namespace WidgetIcons

}  // namespace cantelo
