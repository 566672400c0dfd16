/*
 * Turns phoneme end times and their labels into the text of a label file and puts it on disk.
 * WriteLabFile builds all lines first, so empty input ends before the target is touched. The same
 * line writer then serves both ways out: straight into a device or pipe, or into a pending file
 * that is committed only after every byte went through.
 */
#include "app/singer/LabFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/common/AtomicFile.h"

namespace cantelo {

namespace {

constexpr size_t kValuesPerPhoneme = 5;
constexpr size_t kEndValue = 4;
constexpr double kUnitsPerSecond = 10000000.0;
constexpr size_t kWriteBufferBytes = 16384;
constexpr char kCarriageReturn = '\r';

bool IsPause(const juce::String& label) { return label == "pau"; }

// The last line is copied as it is and never joins a run, so "pau pau a pau pau" becomes "pau a
// pau pau": the first two merge, the closing two stay apart.
std::vector<LabLine> MergePauses(const std::vector<LabLine>& lines) {
    std::vector<LabLine> merged;
    const size_t last = lines.size() - 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == last || !IsPause(lines[i].label)) {
            merged.push_back(lines[i]);
            continue;
        }
        size_t runEnd = i;
        while (runEnd + 1 < last && IsPause(lines[runEnd + 1].label)) ++runEnd;
        merged.push_back({lines[i].start, lines[runEnd].end, "pau"});
        i = runEnd;
    }
    return merged;
}

// The fraction is cut off, not rounded: 0.25 s gives 2500000.
juce::String Units(double seconds) {
    return juce::String(static_cast<juce::int64>(std::trunc(seconds * kUnitsPerSecond)));
}

}  // namespace

std::vector<LabLine> BuildLabLines(const std::vector<double>& timings, const std::vector<juce::String>& labels) {
    if (timings.size() < kValuesPerPhoneme || labels.empty()) return {};
    std::vector<LabLine> lines;
    // Phoneme i ends at timings[5i + 4] and starts where the one before ended. With 12 timings and
    // 3 labels the third would need index 14, so two lines result.
    for (size_t i = 0; i < labels.size() && kValuesPerPhoneme * i + kEndValue < timings.size(); ++i) {
        LabLine line;
        line.start = i == 0 ? 0.0 : timings[kValuesPerPhoneme * i - 1];
        line.end = timings[kValuesPerPhoneme * i + kEndValue];
        line.label = labels[i] == "br" || labels[i] == "sil" ? juce::String("pau") : labels[i];
        lines.push_back(line);
    }
    return MergePauses(lines);
}

juce::String FormatLabLine(double start, double end, const juce::String& label) {
    return Units(start) + " " + Units(end) + " " + label + "\n";
}

namespace {

bool WriteLabLines(const std::vector<LabLine>& lines, const juce::File& file) {
    juce::FileOutputStream out(file, kWriteBufferBytes);
    if (out.failedToOpen()) return false;
    // The stream opens an existing file at its end, so it has to go back to 0 and truncate to
    // replace the content.
    if (!out.setPosition(0) || out.truncate().failed()) return false;
    for (const LabLine& line : lines) {
        const juce::String text = FormatLabLine(line.start, line.end, line.label);
        // Goes byte by byte through the UTF-8 text so that carriage returns within a label are
        // dropped.
        for (const char* byte = text.toRawUTF8(); *byte != 0; ++byte) {
            if (*byte == kCarriageReturn) continue;
            if (!out.writeByte(*byte)) return false;
        }
    }
    // Bytes may still sit in the buffer; flushing before the status is read lets a late write
    // error count as failure.
    out.flush();
    return out.getStatus().wasOk();
}

}  // namespace

bool WriteLabFile(const std::vector<double>& timings, const std::vector<juce::String>& labels,
                  const juce::File& target) {
    const std::vector<LabLine> lines = BuildLabLines(timings, labels);
    if (lines.empty()) return false;
    // A device or a pipe is written as it stands; a file (through a link, the file it
    // names) is written beside itself and moved over it when complete, so a failure or a
    // kill part way leaves what it held.
    const juce::File destination = target.isSymbolicLink() ? target.getLinkedTarget() : target;
    std::error_code error;
    const auto status = std::filesystem::status(destination.getFullPathName().toStdString(), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return WriteLabLines(lines, destination);
    AtomicFile::PendingFile pending(destination);
    return pending.IsValid() && WriteLabLines(lines, pending.GetFile()) && pending.Commit();
}

juce::File LabFileBeside(const juce::String& audioPath) {
    // The dot is looked for in the name alone, so one in a folder name does no harm: "v1.2/song"
    // gives "song.lab", "mix.final.wav" gives "mix.final.lab".
    const int separator = audioPath.lastIndexOfChar(juce::File::getSeparatorChar());
    const juce::String name = audioPath.substring(separator + 1);
    const int dot = name.lastIndexOfChar('.');
    const juce::String stem = dot >= 0 ? name.substring(0, dot) : name;
    const juce::File audio(juce::File::getCurrentWorkingDirectory().getChildFile(audioPath));
    return audio.getParentDirectory().getChildFile(stem + ".lab");
}

}  // namespace cantelo
