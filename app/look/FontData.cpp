/*
 * Tests the bytes by opening their first face with a FreeType library made for this one call and
 * torn down before it returns.
 */
#include "app/look/FontData.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace cantelo {

bool IsReadableFontData(const void* data, size_t size) {
    if (data == nullptr || size == 0) return false;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    const bool readable =
        FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), 0, &face) == 0 &&
        face != nullptr;
    // The face lives inside the library, so it is released first.
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return readable;
}

}  // namespace cantelo
