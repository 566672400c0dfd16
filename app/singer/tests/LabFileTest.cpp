/*
 * Checks how phoneme timings and labels become the text of a label file, and how that file is
 * named and written. The first test compares the built lines as text, without touching the disk.
 * The second works in a temporary folder and covers the path beside an audio file, overwriting,
 * and the failures that must be reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/singer/LabFile.h"

namespace cantelo {

namespace {

// Five state ends per phoneme, the fifth being the given phoneme end.
std::vector<double> Timings(const std::vector<double>& ends) {
    // Splits each phoneme evenly: ends {0.5, 1.0} give 0.1, 0.2, 0.3, 0.4, 0.5, then 0.6 to 1.0.
    // The ends must rise, since each phoneme starts where the one before it ended.
    std::vector<double> timings;
    double start = 0.0;
    for (double end : ends) {
        for (int state = 1; state <= 4; ++state) timings.push_back(start + (end - start) * state / 5.0);
        // The end is stored as given rather than computed, so that rounding cannot shift the value
        // that the expected text depends on.
        timings.push_back(end);
        start = end;
    }
    return timings;
}

std::vector<juce::String> Labels(std::initializer_list<const char*> texts) {
    std::vector<juce::String> labels;
    for (const char* text : texts) labels.emplace_back(text);
    return labels;
}

// Joins the formatted lines in order; when no lines are built the result is the empty string.
juce::String Text(const std::vector<double>& timings, const std::vector<juce::String>& labels) {
    juce::String text;
    for (const LabLine& line : BuildLabLines(timings, labels)) text += FormatLabLine(line.start, line.end, line.label);
    return text;
}

}  // namespace

// Times are seconds x 10000000, so 0.5 s becomes 5000000. Both "sil" and "br" are written as
// "pau", and neighbouring pauses become one line from the first start to the last end, except that
// the last label keeps a line of its own. Where labels and groups of five differ in number, the
// shorter list sets the number of lines.
TEST(LabFile, BuildsLinesInHundredNanosecondUnitsWithPausesMerged) {
    const struct {
        const char* what;
        std::vector<double> timings;
        std::vector<juce::String> labels;
        const char* text;
    } cases[] = {
        {"one pause", {0.1, 0.2, 0.3, 0.4, 0.5}, Labels({"sil"}), "0 5000000 pau\n"},
        {"pauses at both ends", Timings({0.5, 1.0, 1.25}), Labels({"sil", "a", "br"}),
         "0 5000000 pau\n5000000 10000000 a\n10000000 12500000 pau\n"},
        {"two pauses inside merge", Timings({0.5, 1.0, 1.5, 2.0}), Labels({"a", "sil", "br", "k"}),
         "0 5000000 a\n5000000 15000000 pau\n15000000 20000000 k\n"},
        {"the last pause stays apart", Timings({0.5, 1.0, 1.5}), Labels({"a", "br", "sil"}),
         "0 5000000 a\n5000000 10000000 pau\n10000000 15000000 pau\n"},
        {"more labels than timing groups", Timings({0.5}), Labels({"a", "i"}), "0 5000000 a\n"},
        {"more timing groups than labels", Timings({0.5, 1.0}), Labels({"a"}), "0 5000000 a\n"},
        {"too few timings", {0.1, 0.2}, Labels({"a"}), ""},
        {"no labels", Timings({0.5}), {}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(c.timings, c.labels), juce::String(c.text)) << c.what;
}

TEST(LabFile, WritesBesideTheAudioFileAndReportsFailures) {
    // TemporaryFile supplies just an unused path here; the folder is created at it below.
    const juce::TemporaryFile folder;
    const juce::File dir = folder.getFile();
    ASSERT_TRUE(dir.createDirectory());
    const juce::File wav = dir.getChildFile("song.wav");
    const juce::File lab = LabFileBeside(wav.getFullPathName());
    EXPECT_EQ(lab, dir.getChildFile("song.lab"));
    // A name without an extension gains ".lab". In the next check the dot belongs to the folder
    // "v1.0" and must not be taken for the start of an extension.
    EXPECT_EQ(LabFileBeside(dir.getChildFile("take").getFullPathName()), dir.getChildFile("take.lab"));
    EXPECT_EQ(LabFileBeside(dir.getChildFile("v1.0").getChildFile("take").getFullPathName()),
              dir.getChildFile("v1.0").getChildFile("take.lab"));

    // The old text is longer than the new one, so a write that did not replace the whole file
    // would leave a tail and fail the comparison.
    ASSERT_TRUE(lab.replaceWithText("an older and much longer label file than the new one\n"));
    ASSERT_TRUE(WriteLabFile(Timings({0.5, 1.0}), Labels({"sil", "a"}), lab));
    EXPECT_EQ(lab.loadFileAsString(), "0 5000000 pau\n5000000 10000000 a\n");

    const juce::File untouched = dir.getChildFile("empty.lab");
    // With no timings there are no lines to write, and the call must fail before it creates a
    // file.
    EXPECT_FALSE(WriteLabFile({}, Labels({"a"}), untouched));
    EXPECT_FALSE(untouched.exists());
    EXPECT_FALSE(WriteLabFile(Timings({0.5}), Labels({"a"}), dir));  // a folder cannot be opened as a file
    // A device that takes no bytes: the write fails and is reported.
    const juce::File full("/dev/full");
    // The device exists on Linux; on systems without it this check is skipped.
    if (full.exists()) {
        EXPECT_FALSE(WriteLabFile(Timings({0.5}), Labels({"a"}), full));
    }
    // The folder still holds song.lab, so it has to be removed together with its contents.
    dir.deleteRecursively();
}

}  // namespace cantelo
