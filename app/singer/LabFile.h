#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cantelo {

// A song track's phoneme timing as a label file: one line per phoneme, start and
// end in 100-nanosecond units, the label, "\n"; pauses ("br", "sil") are written
// "pau" and runs of pauses merged.
struct LabLine {
    double start = 0.0;  // seconds
    double end = 0.0;    // seconds
    juce::String label;
};

// timings: five state ends per phoneme in seconds (the fifth is the phoneme's end).
std::vector<LabLine> BuildLabLines(const std::vector<double>& timings, const std::vector<juce::String>& labels);
juce::String FormatLabLine(double start, double end, const juce::String& label);
// False when there is nothing to write, or the file cannot be opened or fully
// written: a partly written file is never reported as written.
bool WriteLabFile(const std::vector<double>& timings, const std::vector<juce::String>& labels,
                  const juce::File& target);
// The ".lab" file beside an exported audio file: its name with the extension
// replaced, or ".lab" appended when it has none.
juce::File LabFileBeside(const juce::String& audioPath);

}  // namespace cantelo
