/*
 * Opens an inner timing and copies its label entry by entry, running the registered
 * transformations over chosen contexts on the way. Readers of GetLabel get that copy, while timing
 * queries go straight to the inner node. Transformations must be added before Open, the only place
 * that applies them.
 */
#include "engine/timing/LabelContextTransformer.h"

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/PdfSequenceInfoGenerator.h"

namespace nwsinger2 {

// A flag of 32 digits starting with 10100011 gives "a3". Digits fill the value from its low end,
// so 24 digits or fewer leave the top eight bits zero and give "00".
std::string ConvertScoreFlag(const std::string& flag) {
    if (flag == "xx") return "xx";
    uint32_t value = 0;
    for (size_t i = 0; i < flag.size() && i < 32; ++i) {
        if (flag[i] != '0' && flag[i] != '1') break;
        value = value * 2 + (flag[i] == '1' ? 1 : 0);
    }
    static const char kDigits[] = "0123456789abcdef";
    return {kDigits[(value >> 28) & 0xF], kDigits[(value >> 24) & 0xF]};
}

void LabelContextTransformer::AddScoreFlagConversions(const std::vector<const LabelContextExtractor*>& extractors) {
    for (const LabelContextExtractor* extractor : extractors) {
        if (extractor != nullptr && extractor->IsValid())
            AddTransformation(static_cast<uint64_t>(extractor->GetIndex()), ConvertScoreFlag);
    }
}

bool LabelContextTransformer::Open() {
    label_.Clear();
    if (!inner_->Open()) return false;
    const ILabel* source = inner_->GetLabel();
    if (source == nullptr) return false;
    const auto* timed = dynamic_cast<const ILabelWithTime*>(source);
    for (uint64_t i = 0; i < source->GetSize(); ++i) {
        const LabelTime time(timed != nullptr ? timed->GetBeginTime(i) : LabelTime::kNotGiven,
                             timed != nullptr ? timed->GetEndTime(i) : LabelTime::kNotGiven, source->GetDuration(i),
                             source->GetAuxiliaryTime(i));
        FixedLengthStringList contexts = source->GetContexts(i);
        bool complete = true;
        // Transformations of the same context chain: the later one is given the earlier one's
        // result.
        for (const auto& [context, transform] : transformations_) {
            if (context >= contexts.GetCount()) {
                complete = false;
                break;
            }
            contexts.Set(context, transform(contexts.Get(context)).c_str());
        }
        // An entry lacking a context is still added, rewritten as far as the loop came, before
        // Open fails.
        label_.Add(std::move(contexts), source->GetFlag(i), time);
        if (!complete) return false;
    }
    return true;
}

void LabelContextTransformer::Close() {
    label_.Clear();
    inner_->Close();
}

ITimingInfoGetter::TimingInfo LabelContextTransformer::GetTimingInfo(uint64_t position) {
    return inner_->GetTimingInfo(position);
}

uint64_t LabelContextTransformer::GetPdfDuration(uint64_t phoneme, uint64_t state) {
    return inner_->GetPdfDuration(phoneme, state);
}

}  // namespace nwsinger2
