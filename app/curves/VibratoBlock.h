#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace cantelo {

// One stretch of frames that carries vibrato, as the simplified view shows it: a
// rectangle over the time of the run and the pitch range the vibrato sweeps.
struct VibratoBlock {
    // Border zones, as juce::ResizableBorderComponent::Zone numbers them.
    enum Zone { Inside = 0, Left = 1, Top = 2, Right = 4, Bottom = 8 };

    int32_t startFrame = 0;
    int32_t frameCount = 0;
    // Highest and lowest pitch with vibrato over the run.
    double maxValue = 0.0;
    double minValue = 0.0;
    // The rate factor of a drag inside the block, 1 at rest.
    float rateFactor = 1.0f;
    bool selected = false;
    bool pressed = false;
    juce::Rectangle<double> layoutBounds;
    // The rectangle while the block is being reshaped; the layout at rest.
    juce::Rectangle<double> dragBounds;
    int32_t zone = Inside;
};

namespace vibrato {

// The analysed curves the simplified view keeps, one value per frame of the song.
struct BlockCurves {
    const std::vector<double>& amplitude;
    const std::vector<double>& frequency;
    const std::vector<double>& pitchWithVibrato;
};

// Whether a frame has vibrato: neither curve removed by the user, each with a user or
// an analysed value, and a pitch there.
bool HasVibrato(const BlockCurves& cached, double userAmplitude, double userFrequency, int frame);

// Adds a block for each run of vibrato that lies wholly inside [f0, f1) (the frame
// before and the one after it loaded and inside), keeping the blocks already found;
// the user curves cover the frames from f0 on.
void FindBlocks(std::vector<VibratoBlock>& blocks, const BlockCurves& cached, const std::vector<double>& userAmplitude,
                const std::vector<double>& userFrequency, int f0, int f1);

// The run's rectangle from its end x and its top and bottom y, 4 pixels around.
juce::Rectangle<double> BlockBounds(double x0, double x1, double yTop, double yBottom);

// The border zone of a point on a rectangle: the 8-pixel band, left and right
// winning over top and bottom; Inside elsewhere.
int HoverZone(const juce::Rectangle<double>& bounds, juce::Point<double> point);

// The rate factor of a drag dx pixels wide: 50 pixels to the right double the rate,
// 50 to the left halve it.
float RateFactor(int dx);

// The rectangle after a drag of its zone by (dx, dy) pixels: the sides move alone,
// the top and bottom move together about the middle.
juce::Rectangle<double> Reshape(const juce::Rectangle<double>& bounds, int zone, int dx, int dy);

}  // namespace vibrato

}  // namespace cantelo
