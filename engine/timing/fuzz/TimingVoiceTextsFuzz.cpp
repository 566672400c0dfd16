// The timing texts a voice carries: basic timing gaps ("pattern:gap"), core
// phoneme patterns and score flags. Lines of the input are the entries.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"
#include "engine/timing/DnnRealignmentScore.h"
#include "engine/timing/LabelContextTransformer.h"
#include "engine/timing/TimingTuner.h"

namespace {

// A source of one row per phoneme, every value 2.
class ConstantRows : public nwsinger2::IRandomAccessParameter<double> {
public:
    explicit ConstantRows(nwsinger2::ILabelHolder* holder) : holder_(holder) {}
    const nwsinger2::ILabel* GetLabel() override { return holder_->GetLabel(); }
    bool Open() override { return true; }
    void Close() override {}
    // The second argument is ignored: an offset counts from row 0.
    int64_t Seek(int32_t offset, int32_t) override { return position_ = static_cast<uint64_t>(offset); }
    uint64_t GetPosition() override { return position_; }
    // Stops at the count or at the end of the label, whichever comes first, and returns the rows
    // written. From position 1 of a label of two phonemes, a read of 5 gives 1 row, and the next
    // read gives 0.
    uint64_t Read(uint64_t count, nwsinger2::IParameters<double>& out) override {
        const uint64_t size = holder_->GetLabel()->GetSize();
        uint64_t n = 0;
        for (; n < count && position_ < size; ++n, ++position_) {
            for (uint64_t v = 0; v < out.GetDimension(); ++v) out.GetVector(n)[v] = 2.0;
        }
        return n;
    }

private:
    // Not owned. The label is fetched from the holder again at each read, so the number of rows
    // follows the label set there.
    nwsinger2::ILabelHolder* holder_;
    uint64_t position_ = 0;
};

}  // namespace

// Offers the same lines to three readers in turn: the score flags one line at a time, then the
// whole list as timing gaps and as core patterns. Only the two kinds of exception caught below
// count as an answer to bad text; another one leaves the function and ends the run as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nwsinger2;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end of the text, so empty input gives one empty line and "a"
    // with a newline gives "a" and an empty line. The loop ends at the break, once no further
    // newline is found.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (const std::string& line : lines) ConvertScoreFlag(line);

    // Built at the first input and kept for the rest of the process, so that later inputs do not
    // pay for it again.
    static const LabelAnalyzer analyzer(kSingerLabelTemplate);
    AnalyzedLabel label;
    FixedLengthStringList contexts;
    for (uint64_t c = 0; c < kSingerContextCount; ++c) contexts.Add(c == 3 ? "a" : "xx");
    label.Add(contexts, 0, LabelTime());
    // Two equal phonemes, matching the two rows read into the outputs below.
    label.Add(contexts, 0, LabelTime());
    LabelHolder holder;
    holder.SetLabel(&label);
    PdfSequenceInfoGenerator timing(&holder, 1);
    timing.Open();

    ConstantRows rows(&holder);
    TimingTuner tuner(&rows, &timing, 0);
    // An accepted list can still hold a pattern that fails once it is matched against the label,
    // so the rows are read too.
    if (tuner.SetBasicTimingGaps(lines)) {
        tuner.SetTimingTune(0.5);
        GeneratedParameters<double> out(2, 2);
        try {
            tuner.Read(2, out);
        } catch (const std::runtime_error&) {  // an unreadable pattern, reported by name
        }
    }

    DnnRealignmentScore score(&timing, analyzer, &holder);
    // Covers the setter as well as the read, as both lie inside the try.
    try {
        if (score.SetCorePatterns(lines)) {
            GeneratedParameters<double> out(2, 2);
            score.Read(2, out);
        }
    } catch (const std::invalid_argument&) {  // an empty pattern
    }
    return 0;
}
