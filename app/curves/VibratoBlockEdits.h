#pragma once

#include <vector>

#include "app/curves/VibratoBlock.h"

namespace cantelo {

// The vibrato curves a change of the simplified view writes, computed from what the
// song track holds; the view sends them as one undoable change.
namespace vibrato {

struct VibratoCurves {
    std::vector<double> amplitude;
    std::vector<double> frequency;
};

// Each frame's value (the user's, else the analysed one) scaled and kept in [lo, hi];
// empty when the two curves differ in length or are empty.
std::vector<double> ScaleCurve(const std::vector<double>& analysed, const std::vector<double>& user, double factor,
                               double lo, double hi);

// A block of n frames stretched or shortened to n * ratio frames by its left or right
// edge. The new curves and the frame they start at; empty curves when a read is empty.
struct LengthChange {
    int first = 0;
    VibratoCurves curves;
};
LengthChange ChangeLength(int start, const VibratoCurves& analysed, const VibratoCurves& user, int n, double ratio,
                          bool leftEdge);

// The vibrato of a pencil stroke: its distance from the pitch (the user's, else the
// analysed one) as the depth in cents, at 3 Hz; no edit where there is no pitch. The
// inputs are cut to the shortest.
VibratoCurves FromStroke(const std::vector<double>& drawn, const std::vector<double>& analysedPitch,
                         const std::vector<double>& userPitch);

// Removes the vibrato of the listed blocks from the user curves of [first, first +
// size): no value, or no edit where the analysed curve has none; the frames between
// the blocks keep their values.
void RemoveBlocks(VibratoCurves& user, int first, const std::vector<const VibratoBlock*>& blocks,
                  const VibratoCurves& cached);

}  // namespace vibrato

}  // namespace cantelo
