#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace cantelo {

// The voice views' own artwork: icons drawn in white (callers recolour them to the
// look-and-feel's text colour), the program's logo and the picture shown for a speaker
// whose own picture is missing.
namespace VoiceViewIcons {

// The icons parsed once and copied for each use, for as long as anyone holds the cache
// (a juce::SharedResourcePointer); without a holder each use parses again.
class IconCache {
public:
    std::unique_ptr<juce::Drawable> Copy(const char* svgText);

private:
    juce::CriticalSection mutex;
    std::map<const char*, std::unique_ptr<juce::Drawable>> drawings;
};

// A downward arrow onto a base line, in a 10 x 10 box.
std::unique_ptr<juce::Drawable> CreateDownloadIcon(juce::Colour colour);
// A trash can with three slots, 16 x 21.
std::unique_ptr<juce::Drawable> CreateDeleteIcon(juce::Colour colour);
// An arrow at the left (up when ascending) and three bars, the longest at the top when
// ascending and at the bottom when descending.
std::unique_ptr<juce::Drawable> CreateSortIcon(bool ascending, juce::Colour colour);
// The program's logo, 584 x 584 pixels.
std::unique_ptr<juce::Drawable> CreateLogo();

// The logo on white, 200 x 114 pixels, built once and shared while anyone holds it.
class PlaceholderPicture {
public:
    PlaceholderPicture();
    const juce::Drawable& Get() const { return *picture; }

private:
    std::unique_ptr<juce::Drawable> picture;
};

}  // namespace VoiceViewIcons

// Draws a speaker picture (or the placeholder) centred in the area, reduced to fit but
// never enlarged, over opaque white.
void DrawSpeakerPicture(juce::Graphics& g, const juce::Drawable& picture, juce::Rectangle<float> area);

// A voice's transfer shown in an area: a quarter-circle arc turning one step of 36
// degrees every 100 ms, and the percentage in bold in its middle.
void DrawDownloadProgress(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                          const juce::Font& baseFont, int percent);

}  // namespace cantelo
