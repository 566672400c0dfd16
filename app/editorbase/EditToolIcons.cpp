/*
 * Supplies the artwork of the edit tools as SVG text built into the program, so no image file has
 * to be found at run time. Each drawing is a raw string literal written in pieces that the
 * compiler joins into one document, so a lost piece or quote leaves broken XML. All six share a 24
 * by 24 view box and one fill colour, which keeps their scale equal when they are drawn at the
 * same size.
 */
#include "app/editorbase/EditToolIcons.h"

namespace cantelo {

namespace {

// Arrow pointer.
constexpr const char* kSelection =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#ffffff" )"
    R"(d="M6 3 L18 14 L12.5 14.5 L15.5 21 L13 22 L10 15.5 L6 19 Z"/></svg>)";
// A dashed frame over a bar: the range of every lane at once.
constexpr const char* kBulkSelection =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<rect x="3" y="3" width="3" height="18"/><rect x="18" y="3" width="3" height="18"/>)"
    R"(<rect x="8" y="6" width="8" height="3"/><rect x="8" y="11" width="8" height="3"/>)"
    R"(<rect x="8" y="16" width="8" height="3"/></g></svg>)";
// Pencil.
constexpr const char* kDraw = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#ffffff" )"
                              R"(d="M15.5 3.5 L20.5 8.5 L9 20 L3 21 L4 15 Z"/></svg>)";
// A line between two points.
constexpr const char* kLine = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
                              R"(<circle cx="5" cy="19" r="2.5"/><circle cx="19" cy="5" r="2.5"/>)"
                              R"(<path d="M4 18.5 L18.5 4 L20 5.5 L5.5 20 Z"/></g></svg>)";
// Eraser block.
constexpr const char* kEraser =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<path d="M14 3 L21 10 L11 20 L6 20 L3 17 Z"/><rect x="11" y="19" width="10" height="2"/></g></svg>)";
// Scissors.
constexpr const char* kSplit =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><g fill="#ffffff">)"
    R"(<circle cx="6" cy="18" r="3"/><circle cx="18" cy="18" r="3"/>)"
    R"(<path d="M7 15 L17 3 L18.5 4 L9 16 Z"/><path d="M17 15 L7 3 L5.5 4 L15 16 Z"/></g></svg>)";

}  // namespace

// Returns a pointer to a literal, which stays valid for the whole run and must not be freed.
const char* EditToolIconSvg(int tool) {
    switch (tool) {
        case 0: return kSelection;
        case 1: return kBulkSelection;
        case 2: return kDraw;
        case 3: return kLine;
        case 4: return kEraser;
        case 5: return kSplit;
        // Codes such as -1 or 6 end here and give a non-null pointer to text without a drawing.
        default: return "";
    }
}

}  // namespace cantelo
