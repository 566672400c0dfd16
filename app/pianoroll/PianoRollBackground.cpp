#include "app/pianoroll/PianoRollBackground.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/Score.h"
#include "app/look/DirectPixelFill.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/look/OpaqueRowCopy.h"
#include "app/look/TargetPixelTransform.h"
#include "app/pianoroll/PitchAxis.h"
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

namespace {

// Beyond this many ticks per pixel the quantisation lines would merge into a fill.
constexpr int kMostTicksPerPixelForGrid = 40;
// Lines at least this many pixels apart on average are quicker to paint than to copy
// from an image of the grid.
constexpr size_t kFewestPixelsBetweenSparseLines = 2;
constexpr float kFadeSemitones = 15.0f;
constexpr float kMostFade = 0.8f;
constexpr int kMajor = 0;
constexpr int kMinor = 1;

bool IsOpaque(const juce::Image& image) {
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y) {
        const auto* row = reinterpret_cast<const juce::PixelARGB*>(pixels.getLinePointer(y));
        for (int x = 0; x < pixels.width; ++x)
            if (row[x].getAlpha() != 255) return false;
    }
    return true;
}

void CopyOpaquePixels(const juce::Image& from, juce::Image& to) {
    const juce::Image::BitmapData source(from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target(to, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.height; ++y) {
        const auto* in = reinterpret_cast<const juce::PixelARGB*>(source.getLinePointer(y));
        auto* out = reinterpret_cast<juce::PixelRGB*>(target.getLinePointer(y));
        for (int x = 0; x < source.width; ++x) out[x].set(in[x]);
    }
}

}  // namespace

PianoRollBackground::PianoRollBackground(const Score& score, const MainPanelStatus* viewStatus, int quantisationTicks)
    : score(score), viewStatus(viewStatus), quantisationTicks(quantisationTicks) {
    setAccessible(false);
    LoadColourSettings();
}

PianoRollBackground::~PianoRollBackground() = default;

void PianoRollBackground::LoadColourSettings() {
    Config& config = Config::GetInstance();
    if (auto* look = dynamic_cast<LookAndFeel_NW*>(&getLookAndFeel()))
        scheme = BackgroundScheme::FromSettings(config.GetScoreEditScreenBackgroundType(),
                                                config.GetAdjustScreenBackgroundType(), look->IsDarkMode());
    lineDisplayOnAdjustScreen = config.GetLineDisplayOnAdjustScreen();
    adjustBackground = config.GetAdjustBackground();
}

void PianoRollBackground::QuantizationChanged(ControlPanelStatus& status) {
    quantisationTicks = status.QuantizeTicks();
    repaint();
}

void PianoRollBackground::SetRecommendedRange(juce::Range<int> range) {
    recommendedRange = range;
    repaint();
}

int PianoRollBackground::TonicOffset(int mode, int fifths, bool followKey) {
    if (!followKey || (mode != kMajor && mode != kMinor)) return 0;
    return fifths >= 0 ? 7 * fifths : 5 * -fifths;
}

int PianoRollBackground::DegreeOf(int midiNote, int tonicOffset) {
    return ((midiNote - tonicOffset) % 12 + 12) % 12;
}

float PianoRollBackground::FadeShare(int midiNote, juce::Range<int> range) {
    if (range.isEmpty()) return 0.0f;
    float share = 0.0f;
    if (midiNote < range.getStart())
        share = static_cast<float>(range.getStart() - midiNote) / kFadeSemitones;
    else if (midiNote > range.getEnd())
        share = static_cast<float>(midiNote - range.getEnd()) / kFadeSemitones;
    return std::min(share, kMostFade);
}

float PianoRollBackground::XOf(double clock) const {
    const double span = viewStatus->visibleEndClock - viewStatus->visibleStartClock;
    return static_cast<float>(getWidth() * (clock - viewStatus->visibleStartClock) / span);
}

void PianoRollBackground::SetGridCached(bool cached) {
    if (cached == gridCached) return;
    gridCached = cached;
    gridImage = juce::Image();
    gridPainting = juce::Image();
    gridRowsKept = false;
    lastGridState = GridState();
    repaint();
}

void PianoRollBackground::SetPaintShortcuts(bool on) {
    paintShortcuts = on;
    repaint();
}

bool PianoRollBackground::GridState::operator==(const GridState& o) const {
    return start == o.start && end == o.end && width == o.width && height == o.height &&
           quantisation == o.quantisation && top == o.top && bottom == o.bottom && scale == o.scale &&
           enabled == o.enabled && lines == o.lines && followKey == o.followKey && range == o.range &&
           colours == o.colours && keys == o.keys && signatures == o.signatures;
}

PianoRollBackground::GridState PianoRollBackground::CurrentGridState(float scale) const {
    GridState state;
    state.start = viewStatus->visibleStartClock;
    state.end = viewStatus->visibleEndClock;
    state.width = getWidth();
    state.height = getHeight();
    state.quantisation = quantisationTicks;
    state.top = viewStatus->visibleTop;
    state.bottom = viewStatus->visibleBottom;
    state.scale = scale;
    state.enabled = isEnabled();
    state.lines = lineDisplayOnAdjustScreen;
    state.followKey = adjustBackground;
    state.range = recommendedRange;
    for (const RowPalette* palette :
         {&scheme.majorRow, &scheme.minorRow, &scheme.majorFade, &scheme.minorFade, &scheme.adjustRow})
        state.colours.insert(state.colours.end(), palette->begin(), palette->end());
    for (const int id : {LookAndFeel_NW::GridLine, LookAndFeel_NW::Outline, LookAndFeel_NW::PianoRollLine})
        state.colours.push_back(findColour(id).getARGB());
    for (int i = 0; i < score.keyTrack->GetNumEvents(); ++i) {
        const juce::ValueTree key = score.keyTrack->GetEvent(i);
        state.keys.insert(state.keys.end(), {static_cast<int>(key[ScoreIds::Clock]), static_cast<int>(key[ScoreIds::Mode]),
                                             static_cast<int>(key[ScoreIds::Fifths])});
    }
    for (int i = 0; i < score.timeSignatureTrack->GetNumEvents(); ++i) {
        const juce::ValueTree signature = score.timeSignatureTrack->GetEvent(i);
        state.signatures.insert(state.signatures.end(), {static_cast<int>(signature[ScoreIds::Clock]),
                                                         static_cast<int>(signature[ScoreIds::Beats]),
                                                         static_cast<int>(signature[ScoreIds::BeatType])});
    }
    return state;
}

void PianoRollBackground::PaintOwnBackdrop(int colourId) {
    backdropColourId = colourId;
    setOpaque(true);
    repaint();
}

void PianoRollBackground::PaintBackdrop(juce::Graphics& g) const {
    if (backdropColourId) g.fillAll(findColour(*backdropColourId));
}

void PianoRollBackground::paint(juce::Graphics& g) {
    if (viewStatus == nullptr || viewStatus->visibleEndClock <= viewStatus->visibleStartClock) {
        PaintBackdrop(g);
        return;
    }
    // Only a whole number of pixels a point keeps the image's pixels on the screen's.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const bool cacheable =
        gridCached && scale >= 1.0f && scale == std::floor(scale) && getWidth() > 0 && getHeight() > 0;
    GridState state = cacheable ? CurrentGridState(scale) : GridState();
    // An image still matching the state was made when the lines crowded, and the state
    // holds all that decides whether they do.
    const bool imageFits = cacheable && HasKeptGrid() && state == gridImageState;
    if (!imageFits && (!cacheable || !LinesCrowd())) {
        // The images are let go: a view that needs them again paints them afresh anyway.
        gridImage = juce::Image();
        gridPainting = juce::Image();
        gridRowsKept = false;
        PaintGridStraight(g, scale);
        return;
    }
    // A grid other than the last one painted: while the view is zoomed or scrolled every
    // paint shows a new one, and painting it straight costs less than painting it into an
    // image and copying that. The image is made when the same grid is painted again, and
    // wholly: a strip (as the hover line repaints) is painted straight at a fraction of the
    // cost of the whole image.
    //
    // Where the bands run across the whole view, the image is made row by row at a fraction
    // of the cost of painting the grid straight, so it is made at the first whole paint.
    const bool paintedLast = state == lastGridState;
    lastGridState = state;
    const bool rowByRow = !imageFits && RowsSpanView();
    if (!imageFits && (!g.getClipBounds().contains(getLocalBounds()) || (!paintedLast && !rowByRow))) {
        PaintGridStraight(g, scale);
        return;
    }
    if (!imageFits && rowByRow) {
        gridPainting = juce::Image();
        PaintGridImageRowByRow(static_cast<int>(scale));
        gridImageState = std::move(state);
        ++gridImagePaints;
    } else if (!imageFits) {
        // The images are kept from one painting to the next: fresh memory costs more than the grid.
        const juce::Rectangle<int> bounds(getWidth() * static_cast<int>(scale), getHeight() * static_cast<int>(scale));
        if (gridPainting.getBounds() == bounds)
            gridPainting.clear(bounds);
        else
            gridPainting = juce::Image(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true,
                                       juce::SoftwareImageType());
        {
            juce::Graphics imageGraphics(gridPainting);
            imageGraphics.addTransform(juce::AffineTransform::scale(scale));
            PaintGrid(imageGraphics);
        }
        // Copying opaque pixels is quicker than blending them, and gives the same.
        if (IsOpaque(gridPainting)) {
            if (gridImage.getBounds() != bounds || gridImage.getFormat() != juce::Image::RGB)
                gridImage = juce::Image(juce::Image::RGB, bounds.getWidth(), bounds.getHeight(), false,
                                        juce::SoftwareImageType());
            CopyOpaquePixels(gridPainting, gridImage);
        } else {
            gridImage = gridPainting;
        }
        gridRowsKept = false;
        gridImageState = std::move(state);
        ++gridImagePaints;
    }
    DrawKeptGrid(g, static_cast<int>(scale));
}

bool PianoRollBackground::HasKeptGrid() const {
    return gridImage.isValid() || gridRowsKept;
}

// An opaque grid covers every pixel the backdrop would have filled, and is copied straight
// onto the screen's pixels where the renderer allows; the kept rows are made into a whole
// image only where it does not.
void PianoRollBackground::DrawKeptGrid(juce::Graphics& g, int scale) {
    const auto placement = juce::AffineTransform::scale(1.0f / static_cast<float>(scale));
    if (gridRowsKept) {
        const juce::Image::BitmapData distinct(distinctRows, juce::Image::BitmapData::readOnly);
        OpaqueRows rows;
        rows.width = distinctRows.getWidth();
        rows.height = static_cast<int>(gridRowColours.size());
        rows.format = juce::Image::ARGB;
        rows.rowPixels = [&](int row) -> const juce::uint8* {
            return distinct.getLinePointer(gridRowColours[static_cast<size_t>(row)]);
        };
        if (CopyOpaqueRows(g, rows, placement)) return;
        FillImageFromRows(juce::Image::RGB);
    }
    if (gridImage.getFormat() == juce::Image::RGB && CopyOpaqueImage(g, gridImage, placement)) return;
    if (gridImage.getFormat() != juce::Image::RGB) PaintBackdrop(g);
    g.drawImageTransformed(gridImage, placement);
}

bool PianoRollBackground::LinesCrowd() const {
    if (!isEnabled() && !lineDisplayOnAdjustScreen) return false;
    const int start = viewStatus->visibleStartClock;
    const int end = viewStatus->visibleEndClock;
    const size_t lines = BeatLinesBetween(*score.timeSignatureTrack, start, end).size() +
                         QuantisationLinesBetween(start, end, quantisationTicks, getWidth()).size();
    return lines * kFewestPixelsBetweenSparseLines > static_cast<size_t>(getWidth());
}

bool PianoRollBackground::RowsSpanView() const {
    const int start = viewStatus->visibleStartClock;
    const int end = viewStatus->visibleEndClock;
    const KeyTrack& keys = *score.keyTrack;
    const int count = keys.GetNumEvents();
    int segments = 0;
    bool fromLeftEdge = false;
    for (int i = 0; i < count; ++i) {
        const int segmentStart = keys.GetEvent(i)[ScoreIds::Clock];
        if (segmentStart >= end) break;
        const int segmentEnd = i + 1 < count ? static_cast<int>(keys.GetEvent(i + 1)[ScoreIds::Clock]) : end;
        if (segmentEnd <= start) continue;
        ++segments;
        fromLeftEdge = XOf(segmentStart) <= 0.0f;
    }
    return segments == 1 && fromLeftEdge;
}

// Bands that run across the whole view and leave no screen row less than opaque cover
// every pixel the backdrop would fill, and so hide it wholly: it is left out.
//
// Bands that let the backdrop show through make, over its one colour, one colour a screen
// row too: each row is filled with that colour, opaque, instead of the backdrop being
// filled and the bands blended over it.
void PianoRollBackground::PaintGridStraight(juce::Graphics& g, float scale) {
    const bool wholeScale = scale >= 1.0f && scale == std::floor(scale);
    if (paintShortcuts && wholeScale && g.getClipBounds().contains(getLocalBounds()) && RowsSpanView() &&
        PaintGridByRows(g, static_cast<int>(scale)))
        return;
    const bool spanning = backdropColourId && wholeScale && RowsSpanView();
    if (spanning && PaintRowColumn(static_cast<int>(scale), false)) {
        PaintGrid(g);
        return;
    }
    if (spanning && PaintRowColumn(static_cast<int>(scale), true)) {
        FillRowsFromColumn(g, static_cast<int>(scale));
        if (isEnabled() || lineDisplayOnAdjustScreen) PaintLines(g);
        return;
    }
    if (backdropColourId) PaintBackdrop(g);
    PaintGrid(g);
}

// Opaque bands running across the whole view make every screen row of the grid one colour
// with the lines over it, the same in every row (see PaintGridImageRowByRow): the lines are
// painted once over one row of each colour, and each screen row is copied from its colour's.
// Both are painted under the target's own transform, so that every edge is rounded as it is
// painted straight. False, having painted nothing, where the bands let anything through or
// the target does not allow it.
bool PianoRollBackground::PaintGridByRows(juce::Graphics& g, int scale) {
    const std::optional<juce::AffineTransform> toPixels = TargetPixelTransform(g);
    if (!toPixels || toPixels->mat00 != static_cast<float>(scale)) return false;
    const juce::Rectangle<int> onTarget =
        getLocalBounds().toFloat().transformedBy(*toPixels).getSmallestIntegerContainer();
    if (onTarget.isEmpty() || onTarget.getX() < 0 || onTarget.getY() < 0) return false;

    if (straightColumn.getHeight() != onTarget.getBottom())
        straightColumn = juce::Image(juce::Image::ARGB, 1, onTarget.getBottom(), true, juce::SoftwareImageType());
    else
        straightColumn.clear(straightColumn.getBounds());
    {
        juce::Graphics column(straightColumn);
        column.addTransform(toPixels->translated(static_cast<float>(-onTarget.getX()), 0.0f));
        PaintRows(column, isEnabled());
    }
    std::vector<juce::uint32> colours;
    straightRowColours.resize(static_cast<size_t>(onTarget.getHeight()));
    {
        const juce::Image::BitmapData column(straightColumn, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < onTarget.getHeight(); ++y) {
            const auto* pixel = reinterpret_cast<const juce::PixelARGB*>(column.getLinePointer(onTarget.getY() + y));
            if (pixel->getAlpha() != 255) return false;
            const juce::uint32 colour = pixel->getNativeARGB();
            auto found = std::find(colours.begin(), colours.end(), colour);
            if (found == colours.end()) found = colours.insert(colours.end(), colour);
            straightRowColours[static_cast<size_t>(y)] = static_cast<int>(found - colours.begin());
        }
    }

    const int distinct = static_cast<int>(colours.size());
    const int width = onTarget.getRight();
    if (straightRows.getWidth() != width || straightRows.getHeight() != distinct)
        straightRows = juce::Image(juce::Image::ARGB, width, distinct, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData rows(straightRows, juce::Image::BitmapData::writeOnly);
        for (int k = 0; k < distinct; ++k) {
            auto* row = reinterpret_cast<juce::uint32*>(rows.getLinePointer(k));
            std::fill(row, row + width, colours[static_cast<size_t>(k)]);
        }
    }
    if (isEnabled() || lineDisplayOnAdjustScreen) {
        // Image row 0 is the target's first row of the grid; the lines reach over all rows.
        juce::Graphics rows(straightRows);
        rows.addTransform(toPixels->translated(0.0f, static_cast<float>(-onTarget.getY())));
        PaintLines(rows);
    }
    const juce::Image::BitmapData rows(straightRows, juce::Image::BitmapData::readOnly);
    OpaqueRows picture;
    picture.width = onTarget.getWidth();
    picture.height = onTarget.getHeight();
    picture.format = juce::Image::ARGB;
    picture.rowPixels = [&](int row) -> const juce::uint8* {
        return rows.getPixelPointer(onTarget.getX(), straightRowColours[static_cast<size_t>(row)]);
    };
    return CopyOpaqueRows(g, picture, juce::AffineTransform::scale(1.0f / static_cast<float>(scale)));
}

// Paints one pixel of each screen row of the bands into the row column, over the backdrop
// or over nothing; whether every one is opaque.
bool PianoRollBackground::PaintRowColumn(int scale, bool overBackdrop) {
    const int height = getHeight() * scale;
    if (rowColumn.getHeight() == height)
        rowColumn.clear(rowColumn.getBounds());
    else
        rowColumn = juce::Image(juce::Image::ARGB, 1, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g(rowColumn);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        if (overBackdrop) PaintBackdrop(g);
        PaintRows(g, isEnabled());
    }
    const juce::Image::BitmapData column(rowColumn, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
        if (reinterpret_cast<const juce::PixelARGB*>(column.getLinePointer(y))->getAlpha() != 255) return false;
    return true;
}

// Each run of screen rows of one colour in the row column, filled across the whole width:
// a backdrop of the whole view, written past the caches rather than read in first.
void PianoRollBackground::FillRowsFromColumn(juce::Graphics& g, int scale) const {
    const juce::Image::BitmapData column(rowColumn, juce::Image::BitmapData::readOnly);
    const auto colourOf = [&column](int y) {
        return reinterpret_cast<const juce::PixelARGB*>(column.getLinePointer(y))->getNativeARGB();
    };
    const auto perPixel = 1.0f / static_cast<float>(scale);
    const auto width = static_cast<float>(getWidth());
    for (int y = 0; y < column.height;) {
        const juce::uint32 colour = colourOf(y);
        int end = y + 1;
        while (end < column.height && colourOf(end) == colour) ++end;
        g.setColour(juce::Colour(colour));
        const juce::Rectangle<float> rows(0.0f, static_cast<float>(y) * perPixel, width,
                                          static_cast<float>(end - y) * perPixel);
        if (!paintShortcuts || !StreamRectangleOnWholePixels(g.getInternalContext(), rows)) g.fillRect(rows);
        y = end;
    }
}

void PianoRollBackground::PaintGrid(juce::Graphics& g) const {
    const bool enabled = isEnabled();
    PaintRows(g, enabled);
    if (!enabled && !lineDisplayOnAdjustScreen) return;
    PaintLines(g);
}

void PianoRollBackground::PaintLines(juce::Graphics& g) const {
    PaintQuantisationLines(g);
    PaintBeatLines(g);
}

// With the bands running across the whole view every screen row of them is one colour, and
// the lines run the whole height with the same coverage in every row. So a pixel of the grid
// depends only on its column and on its row's colour: the lines are painted once over one
// row of each distinct colour, and each screen row of the image is copied from its colour's.
void PianoRollBackground::PaintGridImageRowByRow(int scale) {
    const int width = getWidth() * scale;
    const int height = getHeight() * scale;
    const bool opaque = PaintRowColumn(scale, false);

    std::vector<juce::uint32> colours;
    std::vector<int> rowColour(static_cast<size_t>(height));
    {
        const juce::Image::BitmapData column(rowColumn, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y) {
            const auto* columnPixel = reinterpret_cast<const juce::PixelARGB*>(column.getLinePointer(y));
            const juce::uint32 pixel = columnPixel->getNativeARGB();
            auto found = std::find(colours.begin(), colours.end(), pixel);
            if (found == colours.end()) found = colours.insert(colours.end(), pixel);
            rowColour[static_cast<size_t>(y)] = static_cast<int>(found - colours.begin());
        }
    }

    const int distinct = static_cast<int>(colours.size());
    if (distinctRows.getWidth() != width || distinctRows.getHeight() != distinct)
        distinctRows = juce::Image(juce::Image::ARGB, width, distinct, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData rows(distinctRows, juce::Image::BitmapData::writeOnly);
        for (int k = 0; k < distinct; ++k) {
            auto* row = reinterpret_cast<juce::uint32*>(rows.getLinePointer(k));
            std::fill(row, row + width, colours[static_cast<size_t>(k)]);
        }
    }
    if (isEnabled() || lineDisplayOnAdjustScreen) {
        // The lines reach from the top to the bottom, so they cover every one of these rows.
        juce::Graphics g(distinctRows);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        PaintLines(g);
    }

    gridRowColours = std::move(rowColour);
    // Opaque rows are kept as they are and copied to the screen row by row; the others are
    // blended, from an image of the whole grid.
    gridRowsKept = opaque;
    if (!opaque) FillImageFromRows(juce::Image::ARGB);
}

void PianoRollBackground::FillImageFromRows(juce::Image::PixelFormat format) {
    // Copying opaque pixels is quicker than blending them, and gives the same.
    const int width = distinctRows.getWidth();
    const int height = static_cast<int>(gridRowColours.size());
    juce::Image rows = distinctRows;
    if (format == juce::Image::RGB) {
        rows = juce::Image(juce::Image::RGB, width, distinctRows.getHeight(), false, juce::SoftwareImageType());
        CopyOpaquePixels(distinctRows, rows);
    }
    if (gridImage.getWidth() != width || gridImage.getHeight() != height || gridImage.getFormat() != format)
        gridImage = juce::Image(format, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData source(rows, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target(gridImage, juce::Image::BitmapData::writeOnly);
    const size_t rowBytes = static_cast<size_t>(width * source.pixelStride);
    for (int y = 0; y < height; ++y)
        std::memcpy(target.getLinePointer(y), source.getLinePointer(gridRowColours[static_cast<size_t>(y)]),
                    rowBytes);
    gridRowsKept = false;
}

void PianoRollBackground::PaintRows(juce::Graphics& g, bool enabled) const {
    const int start = viewStatus->visibleStartClock;
    const int end = viewStatus->visibleEndClock;
    const PitchAxis axis(viewStatus->visibleTop, viewStatus->visibleBottom, getHeight());
    const double rowHeight = axis.RowHeight();
    const KeyTrack& keys = *score.keyTrack;
    const int count = keys.GetNumEvents();

    for (int i = 0; i < count; ++i) {
        const juce::ValueTree key = keys.GetEvent(i);
        const int segmentStart = key[ScoreIds::Clock];
        if (segmentStart >= end) break;
        const int segmentEnd = i + 1 < count ? static_cast<int>(keys.GetEvent(i + 1)[ScoreIds::Clock]) : end;
        if (segmentEnd <= start) continue;

        const int mode = key[ScoreIds::Mode];
        const int fifths = key[ScoreIds::Fifths];
        const int tonic = TonicOffset(mode, fifths, adjustBackground);
        const bool minor = mode != kMajor && adjustBackground;
        const RowPalette& rows = minor ? scheme.minorRow : scheme.majorRow;
        const RowPalette& fades = minor ? scheme.minorFade : scheme.majorFade;
        const float left = XOf(segmentStart);
        const float right = XOf(segmentEnd);

        for (int note = axis.BottomKey(); note <= axis.TopKey(); ++note) {
            const int degree = DegreeOf(note, tonic);
            const float bottom = static_cast<float>(axis.RowBottom(note));
            const juce::Rectangle<float> row(left, bottom - static_cast<float>(rowHeight), right - left,
                                             static_cast<float>(rowHeight));
            if (enabled) {
                const juce::Colour colour =
                    juce::Colour(rows[degree])
                        .interpolatedWith(juce::Colour(fades[degree]), FadeShare(note, recommendedRange));
                g.setColour(colour);
                g.fillRect(row);
                const int pitchClass = note % 12;
                if (pitchClass == 0 || pitchClass == 5) {
                    g.setColour(findColour(LookAndFeel_NW::GridLine));
                    g.fillRect(juce::Rectangle<float>(left, bottom - 1.0f, right - left, 2.0f));
                } else {
                    g.setColour(findColour(LookAndFeel_NW::Outline));
                    g.fillRect(juce::Rectangle<float>(left, bottom - 0.5f, right - left, 1.0f));
                }
            } else {
                g.setColour(juce::Colour(scheme.adjustRow[degree]));
                g.fillRect(row);
                if (degree == 0 || degree == 5) {
                    g.setColour(juce::Colour(scheme.adjustRow[1]));
                    g.fillRect(juce::Rectangle<float>(left, bottom - 0.5f, right - left, 1.0f));
                }
            }
        }
    }
}

std::vector<int> PianoRollBackground::QuantisationLinesBetween(int start, int end, int step, int width) {
    std::vector<int> clocks;
    if (step <= 0 || static_cast<juce::int64>(width) * kMostTicksPerPixelForGrid < end - start) return clocks;
    int first = (start / step) * step;
    while (first <= start) first += step;
    for (int d = first; d <= end; d += step) clocks.push_back(d);
    return clocks;
}

std::vector<PianoRollBackground::BeatLine> PianoRollBackground::BeatLinesBetween(const TimeSignatureTrack& signatures,
                                                                                 int start, int end) {
    std::vector<BeatLine> lines;
    const int count = signatures.GetNumEvents();
    for (int i = 0; i < count; ++i) {
        const juce::ValueTree signature = signatures.GetEvent(i);
        const int segmentStart = signature[ScoreIds::Clock];
        if (segmentStart >= end) break;
        const int segmentEnd = i + 1 < count ? static_cast<int>(signatures.GetEvent(i + 1)[ScoreIds::Clock]) : end;
        if (segmentEnd <= start) continue;
        const int beats = signature[ScoreIds::Beats];
        const int beatType = signature[ScoreIds::BeatType];
        if (beats <= 0 || beatType <= 0) continue;
        const int beatLength = TickTime::kTicksPerWholeNote / beatType;
        if (beatLength <= 0) continue;
        const int measureLength = beats * beatLength;
        const int measures = (segmentEnd - segmentStart + measureLength - 1) / measureLength;
        for (int beat = 0; beat < beats * measures; ++beat) {
            const int position = segmentStart + beat * beatLength;
            if (position > end) break;
            if (position >= start) lines.push_back({position, beat % beats == 0});
        }
    }
    return lines;
}

void PianoRollBackground::PaintQuantisationLines(juce::Graphics& g) const {
    g.setColour(findColour(LookAndFeel_NW::PianoRollLine));
    const float height = static_cast<float>(getHeight());
    for (const int clock : QuantisationLinesBetween(viewStatus->visibleStartClock, viewStatus->visibleEndClock,
                                                    quantisationTicks, getWidth()))
        g.fillRect(juce::Rectangle<float>(XOf(clock) - 0.5f, 0.0f, 1.0f, height));
}

void PianoRollBackground::PaintBeatLines(juce::Graphics& g) const {
    const float height = static_cast<float>(getHeight());
    const juce::Colour measureColour = findColour(LookAndFeel_NW::GridLine);
    const juce::Colour beatColour = findColour(LookAndFeel_NW::Outline);
    for (const BeatLine& line :
         BeatLinesBetween(*score.timeSignatureTrack, viewStatus->visibleStartClock, viewStatus->visibleEndClock)) {
        const float x = XOf(line.clock);
        if (line.startsMeasure) {
            g.setColour(measureColour);
            g.fillRect(juce::Rectangle<float>(x - 1.0f, 0.0f, 2.0f, height));
        } else {
            g.setColour(beatColour);
            g.fillRect(juce::Rectangle<float>(x - 0.75f, 0.0f, 1.5f, height));
        }
    }
}

void PianoRollBackground::lookAndFeelChanged() {
    LoadColourSettings();
    repaint();
}

}  // namespace cantelo
