// Arbitrary bytes as an HMM voice record (first byte even) or as the stored
// form of a voice (odd): a voice or a clean error, and a voice that loads
// answers every query, applies its rules and generates parameters without
// leaving its arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/synthesizer/PdfInfo.h"
#include "engine/voice/HmmVoice.h"
#include "engine/voice/tests/LabelFixtures.h"

namespace {

using namespace nwsinger2;

// State indices 0 to 3 are tried whatever state count the voice gives, so a voice with two states
// is also asked for states 2 and 3.
constexpr uint64_t kStatesTried = 4;
constexpr uint64_t kFramesGenerated = 3;

std::vector<FixedLengthStringList> Labels() {
    // The first label stays as the fixture gives it; the other two differ from it in one context
    // only, so questions on that context can lead to other leaves.
    std::vector<FixedLengthStringList> labels(3, testing::SingerContextsOfKa());
    labels[1].Set(testing::SingerContextIndex('p', 4), "k");
    labels[2].Set(testing::SingerContextIndex('p', 4), "i");
    return labels;
}

// A PDF, as doubles, changed by the rules, so that sanitizers see every
// index they touch.
std::vector<double> Modified(const float* pdf, uint64_t size, const HmmDuration::ModifierList& rules,
                             const PdfInfo& info) {
    // The vector holds exactly size values, so a rule that writes at index size or beyond leaves
    // the allocation. Working on a copy also keeps the voice's own PDF unchanged for the next
    // query.
    std::vector<double> values(pdf, pdf + size);
    for (const auto& rule : rules) rule->Modify(info.contexts, info.stateIndex, 0, values.data());
    return values;
}

void Query(const HmmModel& model, uint64_t size, const HmmDuration::ModifierList& rules, PdfInfo& info) {
    // A model without PDFs has nothing to look up. For the others the size must equal what the
    // voice's settings imply, because Modified copies that many floats from the returned pointer
    // and a shorter PDF would be read past its end.
    if (model.GetPdfSize() == 0) return;
    if (model.GetPdfSize() != size) std::abort();
    Modified(model.GetPdfIndex(info), size, rules, info);
}

void Exercise(const HmmVoice& voice, const std::vector<FixedLengthStringList>& labels) {
    voice.GetVoiceType();
    const HmmDuration& duration = voice.GetDuration();
    const HmmDuration::ModifierList none;
    for (const FixedLengthStringList& label : labels) {
        voice.GetSmoothingPatterns().Match(label);
        PdfInfo info;
        info.contexts = label;
        for (info.stateIndex = 0; info.stateIndex < kStatesTried; ++info.stateIndex) {
            // A duration PDF holds two values for each state: with 5 states the model must report
            // 10.
            Query(duration.GetDurationModel(), 2 * uint64_t{voice.GetGlobalOptions().stateCount},
                  duration.GetDurationModifiers(), info);
            Query(duration.GetPseudoDurationModel(), 2, duration.GetPseudoDurationModifiers(), info);
            Query(duration.GetRealignmentModelC(), 2, none, info);
            Query(duration.GetRealignmentModelS(), 2, none, info);
            for (uint64_t s = 0; s < voice.GetStreamCount(); ++s) {
                const HmmStream& stream = voice.GetStream(s);
                Query(stream.GetPdfModel(), stream.GetPdfVectorSize(), stream.GetModifiers(), info);
                Query(stream.GetAvailableRangeModel(), 2 * uint64_t{stream.GetVectorLength()}, none, info);
            }
        }
    }
    // Parameters of a few frames of the first label's first state.
    PdfInfo info;
    info.contexts = labels.front();
    for (uint64_t s = 0; s < voice.GetStreamCount(); ++s) {
        const HmmStream& stream = voice.GetStream(s);
        const MlpgWindow& windows = stream.GetWindows();
        // Solve needs windows that agree with the stream, so a stream without PDFs or with a
        // different window count is passed over.
        if (stream.GetPdfModel().GetPdfSize() == 0 || windows.GetWindowCount() != stream.GetWindowCount()) continue;
        const uint64_t half = stream.GetModifiedVectorSize();
        const float* pdf = stream.GetPdfModel().GetPdfIndex(info);
        // The first values of the PDF serve as means and each precision is 1.0, so the weights are
        // positive whatever the PDF holds.
        std::vector<double> means(pdf, pdf + half);
        std::vector<double> precisions(half, 1.0);
        std::vector<std::vector<double>> result(kFramesGenerated, std::vector<double>(stream.GetVectorLength()));
        // The row pointers stay valid because result is not resized after they are taken.
        std::vector<double*> rows;
        for (std::vector<double>& row : result) rows.push_back(row.data());
        windows.Solve(std::vector<std::vector<double>>(kFramesGenerated, means),
                      std::vector<std::vector<double>>(kFramesGenerated, precisions), stream.GetVectorLength(), rows);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no form to choose, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    static const LabelAnalyzer analyzer(kSingerLabelTemplate);
    static const std::vector<FixedLengthStringList> labels = Labels();
    // The voice is new for each input, while the analyzer and the labels are built once and shared
    // by all runs.
    HmmVoice voice(analyzer);
    ConstMemoryStream stream(data + 1, size - 1);
    try {
        if (data[0] % 2 == 0) {
            if (!voice.Load(stream)) return 0;
        } else {
            voice.FromStream(stream);
        }
        // The queries run inside the try as well, so one of the three exception types below thrown
        // by a query also counts as a clean error. Any other type escapes and ends the run. The
        // first two need their own handlers because they derive from std::logic_error, not
        // std::runtime_error.
        Exercise(voice, labels);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
        // Stream errors, range errors of seeks, pattern values wider than a
        // context.
    }
    return 0;
}
