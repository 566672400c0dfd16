#pragma once

#include <cstdint>

namespace cantelo {

// Blends of premultiplied ARGB pixels eight at a time, on processors with 256-bit integer
// vectors, with exactly the arithmetic of PixelBlocks (and so of juce::PixelARGB). Kept in
// a file of their own, built for those processors alone and holding nothing else, and
// used only where WideBlocksAvailable() says the processor runs them.
namespace WidePixelBlocks {

constexpr int kPixels = 8;  // pixels of one block

// Whether this processor runs the functions below (asked once), and no NarrowBlocksOnly
// is alive.
bool WideBlocksAvailable();

// While one is alive, the callers go four and one pixels at a time as on a processor
// without wide vectors: so that both ways can be compared on one processor.
class NarrowBlocksOnly {
public:
    NarrowBlocksOnly();
    ~NarrowBlocksOnly();
    NarrowBlocksOnly(const NarrowBlocksOnly&) = delete;
    NarrowBlocksOnly& operator=(const NarrowBlocksOnly&) = delete;
};

// Blends one colour over the pixels, as PixelBlocks::BlendBlock does at an extra alpha of
// 256, a block at a time; returns how many it blended (count less what is left over after
// the last whole block).
int BlendColourOver(std::uint32_t* pixels, int count, std::uint32_t colour);

// Blends one colour over the pixels, each at its own extra alpha (0 to 256; at 0 the pixel
// stays as it is), as PixelBlocks::BlendOne does, a block at a time; returns how many it
// blended (count less what is left over after the last whole block).
int BlendColourByCoverage(std::uint32_t* pixels, const std::uint16_t* extras, int count, std::uint32_t colour);

// The same over `rows` rows, `stride` pixels apart, under one coverage: each block's blend
// of the colour is worked out once for all the rows.
int BlendColourByCoverageDown(std::uint32_t* pixels, int stride, int rows, const std::uint16_t* extras, int count,
                              std::uint32_t colour);

// Whether any pixel holds a bit where the mask has one; done is set to how many pixels
// were looked at (all of the whole blocks where none was found).
bool AnyUnderMask(const std::uint32_t* pixels, const std::uint32_t* mask, int count, int& done);

// Sets in each pixel the bits of the other's; returns how many pixels it set.
int SetBits(std::uint32_t* pixels, const std::uint32_t* bits, int count);

// Whether any of the pixels (any number of them) is other than wholly transparent.
bool AnyHeld(const std::uint32_t* pixels, int count);

// Over the spans of a row (pairs of a first pixel and the one past the last), whether no
// pixel holds a bit where the mask has one; if so, sets in each pixel of the spans the bits
// of the other's. Where some pixel does, returns false having changed nothing. Spans of
// any length are done whole, the last pixels of each through masked loads and stores.
bool SetBitsWhereClear(std::uint32_t* row, const std::uint32_t* bits, const std::uint32_t* mask, const int* spans,
                       int spanCount);

// A layer row's whole chunks of kLayerChunk pixels blended over a target row of packed
// 32-bit pixels, as RowAfterRowBlend blends them: a chunk the layer holds nothing of is
// left as it was (and noted so in heldHere); a chunk holding the very layer pixels the
// chunk above held, over what lay beneath that one, takes the blend above; any other is
// blended, its target pixels first kept in beneath. The first pixel of the row is blended
// at firstAlpha, the rest at runAlpha. With clearLayer the chunk's layer pixels are
// cleared, first kept in kept unless the chunk above's kept ones are the same already.
constexpr int kLayerChunk = 64;  // pixels
struct LayerRowChunks {
    std::uint8_t* out = nullptr;
    // A target row a little further down, asked for from memory as each chunk is done; or
    // nullptr.
    const std::uint8_t* ahead = nullptr;
    std::uint32_t* layer = nullptr;
    bool clearLayer = false;
    // Of the row above, nullptr for none: its target row as blended, and its layer pixels
    // (the same as layer where sameRowAbove, kept where keptAbove).
    const std::uint8_t* outAbove = nullptr;
    const std::uint32_t* layerAbove = nullptr;
    bool sameRowAbove = false;
    bool keptAbove = false;
    std::uint8_t* beneath = nullptr;
    std::uint32_t* kept = nullptr;
    std::uint8_t* heldHere = nullptr;
    const std::uint8_t* heldAbove = nullptr;
    std::uint32_t firstAlpha = 256;
    std::uint32_t runAlpha = 255;
};
void BlendLayerChunks(const LayerRowChunks& row, int chunks);

// Copies the pattern over a row, past the processor's caches, kBytes at a time; the row
// must start on a multiple of kBytes. Returns how many bytes it copied. The copies are
// ordered before later reads only by a fence, as the narrower streamed stores are.
constexpr int kBytes = 32;
int StreamCopy(std::uint8_t* row, const std::uint8_t* pattern, int bytes);

}  // namespace WidePixelBlocks

}  // namespace cantelo
