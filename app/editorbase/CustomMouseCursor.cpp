/*
 * Renders four inline SVG drawings into cursors when the object is constructed, after which
 * GetCursor only indexes the finished array. The index is the Kind value, so the drawings must
 * stay in the order of that enum.
 */
#include "app/editorbase/CustomMouseCursor.h"

namespace cantelo {

namespace {

// The hot spot is in image pixels from the top left; with a 20 by 20 view box these equal the
// drawing's own units.
struct CursorArt {
    const char* svg;
    int hotSpotX;
    int hotSpotY;
};

constexpr CursorArt kCursorArt[CustomMouseCursor::kNumCursors] = {
    {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><path fill="#303030" stroke="#ffffff" )"
     R"(stroke-width="1.2" d="M11 2 L18 9 L10 17 L6 17 L2 13 Z"/></svg>)",
     5, 5},
    {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><path fill="#303030" stroke="#ffffff" )"
     R"(stroke-width="1.2" d="M1 1 L7 3 L19 15 L15 19 L3 7 Z"/></svg>)",
     0, 0},
    {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><g fill="#303030" stroke="#ffffff" )"
     R"(stroke-width="1.2"><circle cx="5" cy="15" r="3"/><circle cx="15" cy="15" r="3"/>)"
     R"(<path d="M6 12 L14 1 L15 2 L8 13 Z"/><path d="M14 12 L6 1 L5 2 L12 13 Z"/></g></svg>)",
     10, 5},
    {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20"><g fill="none" stroke="#ffffff" )"
     R"(stroke-width="2.4"><rect x="2" y="7" width="9" height="6" rx="3"/><rect x="9" y="7" width="9" )"
     R"(height="6" rx="3"/></g></svg>)",
     10, 5},
};

}  // namespace

CustomMouseCursor::CustomMouseCursor() {
    for (size_t i = 0; i < cursors.size(); ++i)
        cursors[i] = MakeCursor(kCursorArt[i].svg, kCursorArt[i].hotSpotX, kCursorArt[i].hotSpotY);
}

juce::MouseCursor CustomMouseCursor::MakeCursor(const char* svg, int hotSpotX, int hotSpotY) {
    // Holds the message thread's lock while the drawing is created and rendered, which JUCE
    // requires when this runs on another thread.
    const juce::MessageManagerLock messageLock;
    const auto xml = juce::parseXML(juce::String(svg));
    if (xml == nullptr) return {};
    const auto drawable = juce::Drawable::createFromSVG(*xml);
    if (drawable == nullptr) return {};
    // The image starts cleared, so whatever the drawing leaves uncovered is transparent.
    juce::Image image(juce::Image::ARGB, kSide, kSide, true);
    {
        // The inner scope ends the graphics context, and with it the drawing, before the image is
        // handed to the cursor.
        juce::Graphics g(image);
        drawable->drawWithin(g, juce::Rectangle<float>(0.0f, 0.0f, kSide, kSide), juce::RectanglePlacement::centred,
                             1.0f);
    }
    return juce::MouseCursor(image, hotSpotX, hotSpotY, 1.0f);
}

}  // namespace cantelo
