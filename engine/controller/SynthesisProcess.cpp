#include "engine/controller/SynthesisProcess.h"

#include "engine/core/ResultLadders.h"

namespace nwsinger2 {

SynthesisProcess::SynthesisProcess(SynthesizerEntity& entity, const ExclusiveSynthesizer::ICondition& request,
                                   ISynthesisBeginEndNotifier* extraNotifier)
    : entity_(entity),
      notifierAdapter_(condition_.FromCondition(request)),
      extraNotifier_(extraNotifier),
      stopNotifier_(&condition_.GetNotifierManager()) {}

void SynthesisProcess::Run() {
    SynthesisCondition::NotifierManager& manager = condition_.GetNotifierManager();
    bool complete = true;
    const StatusCode status(static_cast<uint8_t>(RunWithFullLadder([&] {
        const uint64_t frequency = entity_.GetSamplingFrequency();
        if (extraNotifier_ != nullptr) extraNotifier_->Begin(frequency);
        manager.Begin(frequency);
        manager.Expect(entity_.ExpectedSamples(condition_.GetCondition()));
        complete = entity_.Synthesize(condition_.GetCondition(), stopNotifier_);
        return 0;
    })));
    try {
        // A job cut short ends with status 0 all the same; the receivers are
        // told first, so that none takes its output for the whole range.
        if (status == StatusCode::Success && !complete) {
            manager.Stopped();
            if (extraNotifier_ != nullptr) extraNotifier_->Stopped();
        }
        manager.End(status);
        if (extraNotifier_ != nullptr) extraNotifier_->End(status);
    } catch (...) {
        // The receivers' own failures at the end have nobody left to go to.
    }
}

}  // namespace nwsinger2
