/*
 * Holds the panel buttons' pictures as SVG text built into the program and hands them out by
 * button number. Each drawing is one string literal joined from several raw pieces, on a 24 by 24
 * view box and filled white. A number without a drawing of its own gets the first one.
 */
#include "app/songview/PanelButtonIcons.h"

namespace cantelo {

namespace {

// Lines of text with a pen: lyrics typed in one go.
constexpr const char* kLyric =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<rect x="3" y="4" width="12" height="2"/><rect x="3" y="9" width="10" height="2"/>)"
    R"(<rect x="3" y="14" width="7" height="2"/><path d="M18 8 L21 11 L13 19 L10 20 L11 16 Z"/></g></svg>)";
// Three sliders.
constexpr const char* kGlobalParameter =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<rect x="5" y="3" width="2" height="18"/><rect x="11" y="3" width="2" height="18"/>)"
    R"(<rect x="17" y="3" width="2" height="18"/><rect x="3" y="13" width="6" height="4"/>)"
    R"(<rect x="9" y="6" width="6" height="4"/><rect x="15" y="15" width="6" height="4"/></g></svg>)";
// A sheet with rows of fields.
constexpr const char* kProperty =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<rect x="3" y="4" width="4" height="3"/><rect x="9" y="4" width="12" height="3"/>)"
    R"(<rect x="3" y="10" width="4" height="3"/><rect x="9" y="10" width="12" height="3"/>)"
    R"(<rect x="3" y="16" width="4" height="3"/><rect x="9" y="16" width="12" height="3"/></g></svg>)";
// Metronome.
constexpr const char* kTempo = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
                               R"(<path d="M9 3 L15 3 L20 21 L4 21 Z M10.5 5 L7 19 L17 19 L13.5 5 Z"/>)"
                               R"(<path d="M11 16 L17 5 L18.5 6 L12.5 17 Z"/></g></svg>)";
// A time signature: two stacked figures over a bar line.
constexpr const char* kBeat =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<path d="M8 3 L10 3 L10 7 L13 7 L13 3 L15 3 L15 11 L13 11 L13 9 L8 9 Z"/>)"
    R"(<path d="M8 13 L10 13 L10 17 L13 17 L13 13 L15 13 L15 21 L13 21 L13 19 L8 19 Z"/>)"
    R"(<rect x="3" y="3" width="2" height="18"/><rect x="19" y="3" width="2" height="18"/></g></svg>)";
// A sharp sign.
constexpr const char* kKey =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<rect x="8" y="3" width="2" height="18"/><rect x="14" y="3" width="2" height="18"/>)"
    R"(<path d="M5 9 L19 6 L19 8.5 L5 11.5 Z"/><path d="M5 15.5 L19 12.5 L19 15 L5 18 Z"/></g></svg>)";
// A crescendo hairpin.
constexpr const char* kDynamics = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
                                  R"(<path d="M3 11 L21 4 L21 6.5 L7.5 12 L21 17.5 L21 20 L3 13 Z"/></g></svg>)";

// The position in this array is the button number, so the order has to match the button ids; a
// drawing put in the middle would shift the pictures of all buttons after it.
constexpr const char* kIcons[] = {kLyric, kGlobalParameter, kProperty, kTempo, kBeat, kKey, kDynamics};

}  // namespace

// The result is a string literal that lives as long as the program, so the caller must not free it
// and may keep the pointer.
const char* PanelButtonIconSvg(int button) {
    // Counted from the array, so the range check below follows when a drawing is added.
    constexpr int count = static_cast<int>(sizeof(kIcons) / sizeof(kIcons[0]));
    // With seven drawings, 0 to 6 pick their own, while -1 or 7 gives the lyric drawing; the
    // result is not null for any number.
    return button >= 0 && button < count ? kIcons[button] : kIcons[0];
}

}  // namespace cantelo
