#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace cantelo {

// The four image cursors the editing panels share, drawn from the program's own
// drawings into 20 x 20 images.
class CustomMouseCursor {
public:
    enum Kind { Eraser = 0, Pencil = 1, Scissors = 2, ChainLink = 3 };
    static constexpr int kNumCursors = 4;
    static constexpr int kSide = 20;

    CustomMouseCursor();
    virtual ~CustomMouseCursor() = default;

    const juce::MouseCursor& GetCursor(Kind kind) const { return cursors[static_cast<size_t>(kind)]; }
    // A cursor from SVG text with the hot spot; the default cursor when the text gives no drawing.
    static juce::MouseCursor MakeCursor(const char* svg, int hotSpotX, int hotSpotY);

private:
    std::array<juce::MouseCursor, kNumCursors> cursors;
};

}  // namespace cantelo
