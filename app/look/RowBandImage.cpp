/*
 * Backs a full-size ARGB image with one block of memory for a band of rows plus one row on each
 * side. The owner moves the band, paints within its painted rows, reads the pixels, then clears
 * them before the next move, since moving changes only which image rows the memory stands for.
 * Bitmap access turns image coordinates into places in that block.
 */
#include "app/look/RowBandImage.h"

#include <cstdint>
#include <cstring>

namespace cantelo {

namespace {

constexpr int kArgbPixelBytes = 4;

}  // namespace

// The row count is held between 1 and the height: 500 rows asked of a 300-row image become 300.
RowBandPixelData::RowBandPixelData(int width, int height, int rows)
    : juce::ImagePixelData(juce::Image::ARGB, width, height),
      bandRows(juce::jlimit(1, juce::jmax(1, height), rows)),
      lineStride(kArgbPixelBytes * juce::jmax(1, width)) {
    pixels.allocate(static_cast<size_t>(lineStride) * static_cast<size_t>(bandRows + 2 * kRowsAround), true);
}

juce::Rectangle<int> RowBandPixelData::BandAt(int top) const {
    return juce::Rectangle<int>(0, top, width, juce::jmin(bandRows, height - top));
}

juce::Rectangle<int> RowBandPixelData::PaintedRowsAt(int top) const {
    // With height 10 and bands of 4, top 8 gives band rows 8 and 9 and painted rows 7 to 9.
    return BandAt(top).expanded(0, kRowsAround).getIntersection({0, 0, width, height});
}

void RowBandPixelData::ClearBand() {
    std::memset(pixels.get(), 0, static_cast<size_t>(lineStride) * static_cast<size_t>(bandRows + 2 * kRowsAround));
}

void RowBandPixelData::ClearRowsAround() {
    const auto aroundBytes = static_cast<size_t>(lineStride) * static_cast<size_t>(kRowsAround);
    std::memset(pixels.get(), 0, aroundBytes);
    // The lower extra row follows bandRows full rows in memory, even when the last band is
    // shorter.
    std::memset(pixels.get() + static_cast<size_t>(lineStride) * static_cast<size_t>(kRowsAround + bandRows), 0,
                aroundBytes);
}

std::unique_ptr<juce::LowLevelGraphicsContext> RowBandPixelData::createLowLevelContext() {
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
}

// The image's row y lies at row y - heldTop of the band's memory; the address of row 0 is
// reckoned as an integer, as it lies outside that memory for any band but the first.
void RowBandPixelData::initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                                            juce::Image::BitmapData::ReadWriteMode mode) {
    // With heldTop 7 and a stride of 40, pixel (3, 8) lies at 12 + 40 = 52 bytes.
    const std::intptr_t offset = static_cast<std::intptr_t>(x) * kArgbPixelBytes +
                                 static_cast<std::intptr_t>(y - heldTop) * static_cast<std::intptr_t>(lineStride);
    bitmap.data = reinterpret_cast<juce::uint8*>(reinterpret_cast<std::intptr_t>(pixels.get()) + offset);
    bitmap.size =
        static_cast<size_t>(juce::jmax(0, heldTop + bandRows + 2 * kRowsAround - y)) * static_cast<size_t>(lineStride);
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = kArgbPixelBytes;
    if (mode != juce::Image::BitmapData::readOnly) sendDataChangeMessage();
}

juce::ImagePixelData::Ptr RowBandPixelData::clone() {
    // bandRows is already within its limits, so the copy's block has the same size.
    auto* copy = new RowBandPixelData(width, height, bandRows);
    copy->heldTop = heldTop;
    std::memcpy(copy->pixels.get(), pixels.get(),
                static_cast<size_t>(lineStride) * static_cast<size_t>(bandRows + 2 * kRowsAround));
    return *copy;
}

std::unique_ptr<juce::ImageType> RowBandPixelData::createType() const {
    return std::make_unique<juce::SoftwareImageType>();
}

}  // namespace cantelo
