#pragma once

#include <memory>

#include "engine/controller/ExclusiveController.h"
#include "engine/controller/ExclusiveSynthesizer.h"
#include "engine/controller/INWProcess.h"
#include "engine/controller/SynthesisCondition.h"
#include "engine/controller/SynthesisNotifiers.h"
#include "engine/controller/SynthesizerEntity.h"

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
