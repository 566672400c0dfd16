#pragma once

#include <cstdint>
#include <vector>

#include "engine/api/INWNotifier.h"
#include "engine/controller/SynthesisNotifiers.h"

namespace nwsinger2 {

// An application's notifier as a receiver of a synthesis job.
class NotifierAdapter : public ISynthesisNotifier {
public:
    // Not owned.
    explicit NotifierAdapter(INWNotifier* notifier) : notifier_(notifier) {}

    void Begin(uint64_t frequency) override { notifier_->NotifyBegin(frequency); }
    void End(const StatusCode& status) override { notifier_->NotifyEnd(ToResultCode(status)); }
    void Stopped() override { notifier_->NotifyStopped(); }
    uint64_t Write(const std::vector<double>& samples) override { return notifier_->NotifyData(samples); }

private:
    INWNotifier* notifier_;
};

}  // namespace nwsinger2
