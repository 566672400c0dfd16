#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FixedLengthStringList.h"
#include "engine/synthesizer/PdfInfo.h"
#include "engine/voice/tests/LabelFixtures.h"

namespace nwsinger2::testing {

// The contexts of the singer label of "ka" with another current phoneme.
inline FixedLengthStringList ContextsOfPhoneme(const char* phoneme) {
    FixedLengthStringList contexts = SingerContextsOfKa();
    contexts.Set(SingerContextIndex('p', 4), phoneme);
    return contexts;
}

// The question a model is asked for one state of that label.
inline PdfInfo PdfInfoOf(const char* phoneme, uint64_t state) {
    PdfInfo info;
    info.contexts = ContextsOfPhoneme(phoneme);
    info.stateIndex = state;
    return info;
}

// Writes HMM voice records in their text layout: the "[GLOBAL]", "[STREAM]"
// and "[POSITION]" sections, then "[DATA]" and the data records, whose
// position lines the writer makes from the records it is given.
class HmmVoiceRecordWriter {
public:
    HmmVoiceRecordWriter& Global(const std::string& line) { return Add(globals_, line); }
    HmmVoiceRecordWriter& Stream(const std::string& line) { return Add(streams_, line); }
    // A position line of its own, written after those of the records.
    HmmVoiceRecordWriter& Position(const std::string& line) { return Add(positions_, line); }
    // One range under the name; several calls with one name give several.
    HmmVoiceRecordWriter& Record(const std::string& name, const std::string& bytes) {
        for (auto& [known, blobs] : records_) {
            if (known == name) {
                blobs.push_back(bytes);
                return *this;
            }
        }
        records_.push_back({name, {bytes}});
        return *this;
    }
    // Leaves out every record and position line of the name.
    HmmVoiceRecordWriter& Without(const std::string& name) {
        for (size_t i = 0; i < records_.size(); ++i) {
            if (records_[i].first == name) records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return *this;
    }
    // Replaces the first section line that starts with the prefix (or adds it).
    HmmVoiceRecordWriter& ReplaceGlobal(const std::string& prefix, const std::string& line) {
        return Replace(globals_, prefix, line);
    }
    HmmVoiceRecordWriter& ReplaceStream(const std::string& prefix, const std::string& line) {
        return Replace(streams_, prefix, line);
    }

    std::string Build() const {
        std::string data;
        std::string text = "[GLOBAL]\n";
        for (const std::string& line : globals_) text += line + "\n";
        text += "[STREAM]\n";
        for (const std::string& line : streams_) text += line + "\n";
        text += "[POSITION]\n";
        for (const auto& [name, blobs] : records_) {
            text += name + ":";
            for (size_t i = 0; i < blobs.size(); ++i) {
                if (i != 0) text += ",";
                text += std::to_string(data.size()) + "-" + std::to_string(data.size() + blobs[i].size() - 1);
                data += blobs[i];
            }
            text += "\n";
        }
        for (const std::string& line : positions_) text += line + "\n";
        return text + "[DATA]\n" + data;
    }

private:
    HmmVoiceRecordWriter& Add(std::vector<std::string>& lines, const std::string& line) {
        lines.push_back(line);
        return *this;
    }
    HmmVoiceRecordWriter& Replace(std::vector<std::string>& lines, const std::string& prefix, const std::string& line) {
        for (std::string& known : lines) {
            if (known.compare(0, prefix.size(), prefix) == 0) {
                known = line;
                return *this;
            }
        }
        return Add(lines, line);
    }

    std::vector<std::string> globals_;
    std::vector<std::string> streams_;
    std::vector<std::string> positions_;
    std::vector<std::pair<std::string, std::vector<std::string>>> records_;
};

// A PDF record: one u32 PDF count per tree, then the float32 values.
inline std::string PdfRecord(const std::vector<uint32_t>& counts, const std::vector<float>& values) {
    std::string bytes;
    for (uint32_t count : counts) bytes.append(reinterpret_cast<const char*>(&count), sizeof(count));
    for (float value : values) bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
    return bytes;
}

// Values of PDFs that tell which PDF and element they are: element e of PDF
// p is 100 x (p + 1) + e.
inline std::vector<float> NumberedPdfs(uint32_t pdfs, uint32_t pdfSize) {
    std::vector<float> values;
    for (uint32_t p = 0; p < pdfs; ++p) {
        for (uint32_t e = 0; e < pdfSize; ++e) values.push_back(static_cast<float>(100 * (p + 1) + e));
    }
    return values;
}

// A tree per state for three states: the state-2 tree splits vowels (leaf 1)
// from the rest (leaf 0); the others are single leaves.
inline constexpr const char* kThreeStateTrees =
    "QS \"C-Vowel\" {*-a+*,*-i+*}\n"
    "{*}[2]\n"
    "{\n"
    "0 \"C-Vowel\" \"pdf_1\" \"pdf_2\"\n"
    "}\n"
    "{*}[3]\n"
    "\"pdf_1\"\n"
    "{*}[4]\n"
    "\"pdf_1\"\n";

// The duration tree: one tree that splits vowels from the rest.
inline constexpr const char* kDurationTree =
    "QS \"C-Vowel\" {*-a+*,*-i+*}\n"
    "{*}[2]\n"
    "{\n"
    "0 \"C-Vowel\" \"dur_1\" \"dur_2\"\n"
    "}\n";

inline constexpr uint32_t kTestStates = 3;
// LF0: one dimension, three windows, multi-space; MGC: two dimensions, one window.
inline constexpr uint32_t kLf0PdfSize = 1 * 3 * 2 + 1;
inline constexpr uint32_t kMgcPdfSize = 2 * 1 * 2;
inline constexpr uint32_t kDurationPdfSize = kTestStates * 2;

// A singer voice of three states with an MSD log-F0 stream of three windows
// (and an available-range model) and a spectrum stream of one window, a
// duration and a pseudo-duration model, options, smoothing patterns and a
// modification rule for each kind of target.
inline HmmVoiceRecordWriter TestVoiceWriter() {
    HmmVoiceRecordWriter writer;
    writer.Global("HTS_VOICE_VERSION:1.0")
        .Global("SAMPLING_FREQUENCY:48000")
        .Global("FRAME_PERIOD:240")
        .Global("NUM_STATES:3")
        .Global("NUM_STREAMS:2")
        .Global("STREAM_TYPE:LF0,MGC")
        .Global("FULLCONTEXT_FORMAT:HTS_SVSS")
        .Global("FULLCONTEXT_VERSION:2.0")
        .Global("COMMENT:made by the tests");
    writer.Stream("VECTOR_LENGTH[LF0]:1")
        .Stream("VECTOR_LENGTH[MGC]:2")
        .Stream("IS_MSD[LF0]:1")
        .Stream("IS_MSD[MGC]:0")
        .Stream("NUM_WINDOWS[LF0]:3")
        .Stream("NUM_WINDOWS[MGC]:1")
        .Stream("USE_AVAILABLE_RANGE[LF0]:1")
        .Stream("OPTION[MGC]:ALPHA=0.55, GAMMA = 0")
        .Stream("SLUR_SMOOTHING_PATTERNS:*-a+*,*-i+*")
        .Stream("SMOOTHING_TYPE:1")
        .Stream("USE_VOICE_MODIFICATION[LF0][2-][0-][0][MEAN][ADD]:*-a+*,0.5")
        .Stream("USE_VOICE_MODIFICATION[DUR][-][-][-][MEAN][MULTIPLY]:*-a+*,2")
        .Stream("USE_VOICE_MODIFICATION[PDR][-][-][0][VARIANCE][CEIL]:*,3")
        .Stream("USE_VOICE_MODIFICATION[MGC][3][-][1][VARIANCE][CEIL]:*-k+*,7");
    writer.Record("DURATION_PDF", PdfRecord({2}, NumberedPdfs(2, kDurationPdfSize)))
        .Record("DURATION_TREE", kDurationTree)
        .Record("PDURATION_PDF", PdfRecord({1}, NumberedPdfs(1, 2)))
        .Record("PDURATION_TREE", "{*}[2]\n\"pdur_1\"\n")
        .Record("STREAM_WIN[LF0]", "1 1\n")
        .Record("STREAM_WIN[LF0]", "3 -0.5 0 0.5\n")
        .Record("STREAM_WIN[LF0]", "3 1.0 -2.0 1.0\n")
        .Record("STREAM_PDF[LF0]", PdfRecord({2, 1, 1}, NumberedPdfs(4, kLf0PdfSize)))
        .Record("STREAM_TREE[LF0]", kThreeStateTrees)
        .Record("STREAM_WIN[MGC]", "1 1\n")
        .Record("STREAM_PDF[MGC]", PdfRecord({2, 1, 1}, NumberedPdfs(4, kMgcPdfSize)))
        .Record("STREAM_TREE[MGC]", kThreeStateTrees)
        .Record("AVAILABLE_RANGE_PDF[LF0]", PdfRecord({1}, {4.0f, 7.0f}));
    return writer;
}

}  // namespace nwsinger2::testing
