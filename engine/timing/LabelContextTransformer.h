#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/synthesizer/ITimingGenerator.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

class LabelContextExtractor;
class PdfSequenceInfoGenerator;

// A score flag of 32 binary digits as the two hexadecimal digits of its top
// eight bits, the form older singing voices were trained on; "xx" stays "xx".
std::string ConvertScoreFlag(const std::string& flag);

// Presents an inner timing unchanged, but with a private copy of its label in
// which chosen contexts are rewritten.
class LabelContextTransformer : public ITimingGenerator, public ITimingInfoGetter {
public:
    using Transformation = std::function<std::string(const std::string&)>;

    // Not owned.
    explicit LabelContextTransformer(PdfSequenceInfoGenerator* inner) : inner_(inner) {}

    void AddTransformation(uint64_t context, Transformation transformation) {
        transformations_.emplace_back(context, std::move(transformation));
    }
    // ConvertScoreFlag on the context of every valid extractor, in order.
    void AddScoreFlagConversions(const std::vector<const LabelContextExtractor*>& extractors);

    const ILabel* GetLabel() override { return &label_; }
    // False when the inner timing does not open or has no label, or when an
    // entry lacks a rewritten context.
    bool Open() override;
    void Close() override;

    TimingInfo GetTimingInfo(uint64_t position) override;
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override;

private:
    PdfSequenceInfoGenerator* inner_;
    AnalyzedLabel label_;
    std::vector<std::pair<uint64_t, Transformation>> transformations_;
};

}  // namespace nwsinger2
