/*
 * Reads rows from the source and adjusts one column of them in place, using the phoneme that the
 * timing gives for each row's position. Patterns are held in the pool and gaps_ refers to them by
 * id, in the order the entries were given.
 */
#include "engine/timing/TimingTuner.h"

#include <stdexcept>

#include "engine/core/StringTokenizer.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/labels/LabelTemplates.h"

namespace nwsinger2 {

// The pool is built on the analyzer, so analyzer_ has to stay declared before pool_.
TimingTuner::TimingTuner(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing, uint64_t valueIndex)
    : analyzer_(kSingerLabelTemplate), pool_(analyzer_), source_(source), timing_(timing), valueIndex_(valueIndex) {}

// Back to the neutral settings, with which Read passes rows through unchanged. The patterns
// already in the pool stay there.
void TimingTuner::Clear() {
    gaps_.clear();
    reproducibility_ = 1.0;
    tune_ = 0.0;
}

bool TimingTuner::SetBasicTimingGaps(const std::vector<std::string>& entries) {
    gaps_.clear();
    for (const std::string& entry : entries) {
        std::vector<std::string> parts;
        StringTokenizer tokenizer(entry, ":", true, &parts);
        if (parts.size() != 2 || parts[0].empty()) return false;
        double gap = 0.0;
        try {
            gap = std::stod(parts[1]);
        } catch (const std::logic_error&) {  // not a number, or out of range
            return false;
        }
        uint32_t id = LabelPatternPool::kRejected;
        try {
            id = pool_.AddPattern(parts[0]);
        } catch (const std::runtime_error&) {  // a context value longer than a label can hold
            return false;
        }
        gaps_.emplace_back(id, gap);
    }
    return true;
}

bool TimingTuner::SetTimingReproducibility(double reproducibility) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(reproducibility >= 0.0 && reproducibility <= 1.0)) return false;
    reproducibility_ = reproducibility;
    return true;
}

bool TimingTuner::SetTimingTune(double tune) {
    if (!(tune >= -1.0 && tune <= 1.0)) return false;
    tune_ = tune;
    return true;
}

uint64_t TimingTuner::Read(uint64_t count, IParameters<double>& out) {
    if (out.GetDimension() <= valueIndex_)
        throw SynthesizerException("TimingTuner::Read() Dimension of parameters is wrong.");
    // Taken before the read, which moves the source on; row i belongs to frame start + i.
    const uint64_t start = source_->GetPosition();
    const uint64_t read = source_->Read(count, out);
    if (read == 0) return 0;
    // These settings would leave the values as they are whatever the gaps, so neither label nor
    // timing is consulted.
    if (tune_ == 0.0 && reproducibility_ == 1.0) return read;
    const ILabel* label = GetLabel();
    if (label == nullptr) throw std::runtime_error("TimingTuner::Read() Not opened.");

    for (uint64_t i = 0; i < read; ++i) {
        const ITimingInfoGetter::TimingInfo& record = timing_->GetTimingInfo(start + i);
        // Frames whose phoneme lies beyond the label keep the source's value.
        if (record.phonemeIndex >= label->GetSize()) continue;
        const FixedLengthStringList& contexts = label->GetContexts(record.phonemeIndex);
        double gap = 0.0;
        // The first matching pattern wins, so specific patterns must be listed ahead of general
        // ones.
        for (const auto& [id, value] : gaps_) {
            if (id >= pool_.GetSize()) throw SynthesizerException("TimingTuner::Read() Failed to get label pattern.");
            if (pool_.GetPattern(id).Match(contexts)) {
                gap = value;
                break;
            }
        }
        double& value = out.GetVector(i)[valueIndex_];
        // With value 10, gap 2, reproducibility 0.5 and tune 0.25, this step gives 6 and the next
        // 5. A negative tune pushes the value away from the gap instead.
        value -= (1.0 - reproducibility_) * (value - gap);
        value -= (value - gap) * tune_;
    }
    return read;
}

}  // namespace nwsinger2
