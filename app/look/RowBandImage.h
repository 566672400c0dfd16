#pragma once

#include <juce_graphics/juce_graphics.h>

namespace cantelo {

// A software ARGB image of a full size that holds the pixels of only one band of its rows
// at a time: painted into with the clip cut to the band's painted rows, it gives the
// band's pixels under the image's own coordinates (every transform and rounding as over
// the full image) while its memory is that of a few rows, small enough to stay in the
// processor's cache. Pixels outside the painted rows are not held: nothing may read or
// write them.
//
// The painted rows reach one row past the band on either side. The renderer fills a
// rectangle that the clip leaves one row high by another route than a taller one, with
// other roundings; so cut, no rectangle taller than a row is left one row high within
// the band itself.
class RowBandPixelData : public juce::ImagePixelData {
public:
    RowBandPixelData(int width, int height, int bandRows);

    int BandRows() const { return bandRows; }
    // The rows of the band that begins at the row (cut at the image's bottom), and those
    // painted for it.
    juce::Rectangle<int> BandAt(int top) const;
    juce::Rectangle<int> PaintedRowsAt(int top) const;
    // Moves the band to begin at the row; the pixels it holds stay as they were.
    void MoveBand(int top) { heldTop = top - kRowsAround; }
    // Makes every pixel held transparent; or those of the painted rows outside the band.
    void ClearBand();
    void ClearRowsAround();

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override;
    Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;

private:
    static constexpr int kRowsAround = 1;

    const int bandRows;
    const int lineStride;
    // The image row held in the first row of memory.
    int heldTop = -kRowsAround;
    juce::HeapBlock<juce::uint8> pixels;
};

}  // namespace cantelo
