#pragma once

#include <memory>

#include "engine/core/ExclusiveController.h"
#include "engine/core/ExclusiveSynthesizer.h"
#include "engine/core/INWProcess.h"
#include "engine/core/SynthesisCondition.h"
#include "engine/core/SynthesisNotifiers.h"
#include "engine/core/SynthesizerEntity.h"

namespace nwsinger2 {

// One synthesis job: Begin with the output rate, the blocks, End with the
// status, to the request's receivers and to an optional extra notifier. It
// copies the request, which may go as soon as the job is made.
class SynthesisProcess : public INWProcess {
public:
    // Neither the entity nor the extra notifier is owned.
    SynthesisProcess(SynthesizerEntity& entity, const ExclusiveSynthesizer::ICondition& request,
                     ISynthesisBeginEndNotifier* extraNotifier);

    // Reports every failure as the End status; a failure before Begin (an
    // uninitialised singer) gives End without Begin.
    void Run() override;
    void Stop() override { stopNotifier_.Stop(); }

private:
    SynthesizerEntity& entity_;
    SynthesisCondition condition_;
    std::unique_ptr<ISynthesisNotifier> notifierAdapter_;
    ISynthesisBeginEndNotifier* extraNotifier_;
    ExclusiveController::StopNotifier stopNotifier_;
};

}  // namespace nwsinger2
