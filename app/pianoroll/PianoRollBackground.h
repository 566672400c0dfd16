#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

#include "app/pianoroll/BackgroundPalettes.h"
#include "app/editorstate/ControlPanelStatus.h"

namespace cantelo {

class MainPanelStatus;
class Score;
class TimeSignatureTrack;

// The grid behind the piano roll's notes: one band per pitch row coloured by its
// scale degree in the key in force (so the bands follow key changes), fading
// towards a neutral scheme outside the voice's recommended range, lines between
// rows and octaves, and quantisation, beat and measure lines. Enabled it paints
// the score edit screen's scheme, disabled the adjustment screens' one.
class PianoRollBackground : public juce::Component, public ControlPanelStatus::QuantizationListener {
public:
    // The score and the view status are the owner's and must outlive the background.
    PianoRollBackground(const Score& score, const MainPanelStatus* viewStatus, int quantisationTicks);
    ~PianoRollBackground() override;

    // Reads the background settings and the theme; also run when the look changes.
    void LoadColourSettings();
    // Takes the quantisation step chosen in the control panel.
    void QuantizationChanged(ControlPanelStatus& status) override;
    int GetQuantisationTicks() const { return quantisationTicks; }
    // MIDI notes from start (lowest) to end (highest); an empty range means none.
    void SetRecommendedRange(juce::Range<int> range);

    const BackgroundScheme& GetScheme() const { return scheme; }

    // Semitones from C up to the tonic of a key (0 unless the key is followed and is
    // major or minor), and the degree of a note above that tonic, 0 to 11.
    static int TonicOffset(int mode, int fifths, bool followKey);
    static int DegreeOf(int midiNote, int tonicOffset);
    // How far a row's colour fades towards the neutral scheme: 0 inside the range (or
    // with no range), growing by 1/15 a semitone outside it, at most 0.8.
    static float FadeShare(int midiNote, juce::Range<int> recommendedRange);

    struct BeatLine {
        int clock;
        bool startsMeasure;
    };
    // The beat and measure lines of the time signatures seen between start and end.
    static std::vector<BeatLine> BeatLinesBetween(const TimeSignatureTrack& signatures, int start, int end);
    // The multiples of the step after start up to end; none beyond 40 ticks per pixel.
    static std::vector<int> QuantisationLinesBetween(int start, int end, int step, int width);

    // Where lines crowd (more than one in two pixels), a grid painted a second time in a
    // row, wholly, is painted into an image at the screen's pixel scale and copied from
    // there while nothing it shows changes (on by default; off paints it each time).
    void SetGridCached(bool cached);
    // Where opaque bands run across the whole view, a grid painted straight is painted once
    // over one row of each band colour and copied to the screen row by row, with the same
    // pixels (on by default; off paints every band and line through juce::Graphics).
    void SetPaintShortcuts(bool on);
    // How many times the grid has been painted into its image.
    int GetGridImagePaints() const { return gridImagePaints; }

    // The owner paints the colour of this id beneath the background (and nothing else
    // there): the background then counts as opaque and paints that colour itself where its
    // grid does not cover it, so the owner's painting is skipped where the grid covers it.
    void PaintOwnBackdrop(int colourId);

    void paint(juce::Graphics&) override;
    void lookAndFeelChanged() override;

private:
    // Everything the grid's pixels depend on.
    struct GridState {
        int start = 0, end = 0, width = 0, height = 0, quantisation = 0;
        double top = 0.0, bottom = 0.0;
        float scale = 0.0f;
        bool enabled = false, lines = false, followKey = false;
        juce::Range<int> range;
        std::vector<juce::uint32> colours;
        std::vector<int> keys, signatures;
        bool operator==(const GridState&) const;
    };
    GridState CurrentGridState(float scale) const;
    bool LinesCrowd() const;
    bool RowsSpanView() const;
    void PaintGrid(juce::Graphics&) const;
    void PaintGridImageRowByRow(int scale);
    void FillImageFromRows(juce::Image::PixelFormat format);
    bool HasKeptGrid() const;
    void DrawKeptGrid(juce::Graphics& g, int scale);
    void PaintGridStraight(juce::Graphics& g, float scale);
    bool PaintGridByRows(juce::Graphics& g, int scale);
    bool PaintRowColumn(int scale, bool overBackdrop);
    void FillRowsFromColumn(juce::Graphics& g, int scale) const;
    void PaintLines(juce::Graphics&) const;
    void PaintBackdrop(juce::Graphics&) const;
    void PaintRows(juce::Graphics&, bool enabled) const;
    void PaintQuantisationLines(juce::Graphics&) const;
    void PaintBeatLines(juce::Graphics&) const;
    float XOf(double clock) const;

    const Score& score;
    const MainPanelStatus* viewStatus;
    int quantisationTicks;
    BackgroundScheme scheme = BackgroundScheme::Initial();
    bool lineDisplayOnAdjustScreen = false;
    bool adjustBackground = true;
    juce::Range<int> recommendedRange;
    bool gridCached = true;
    bool paintShortcuts = true;
    std::optional<int> backdropColourId;
    juce::Image gridPainting;
    juce::Image gridImage;
    juce::Image rowColumn;  // one pixel of each screen row of the bands, as the image has them
    juce::Image distinctRows;  // one row for each distinct band colour, with the lines over it
    std::vector<int> gridRowColours;  // for each screen row of the grid, its row of distinctRows
    bool gridRowsKept = false;  // the kept grid is those rows (opaque) rather than gridImage
    juce::Image straightColumn;  // the bands' screen rows as the target places them
    juce::Image straightRows;  // the distinct rows of a grid painted straight by rows
    std::vector<int> straightRowColours;
    GridState gridImageState;
    GridState lastGridState;  // of the last paint while lines crowd
    int gridImagePaints = 0;

    JUCE_DECLARE_NON_COPYABLE(PianoRollBackground)
};

}  // namespace cantelo
