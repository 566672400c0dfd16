#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace cantelo {

// The track view's own icon artwork, as SVG text parsed on use.
namespace TrackViewIcons {

// A white snowflake on a 29.3 x 33 view box: the freeze button.
extern const char* const kSnowflake;
// A black pair of beamed notes on a 512 x 512 view box: an audio track's header.
extern const char* const kAudioNotes;

// Null when the text is not an SVG document.
std::unique_ptr<juce::Drawable> Parse(const char* svgText);
// The white plus sign of the add-track button: two strokes 10 units wide across a
// 100 x 100 box.
std::unique_ptr<juce::Drawable> MakePlusSign();

}  // namespace TrackViewIcons

}  // namespace cantelo
