/*
 * Forwards each setting to the Condition held by NWSynthConditionImpl, which NWSinger::Synthesize
 * later fetches through GetImpl. Nothing is checked or kept on this side, so whether a value is
 * accepted is up to that Condition.
 */
#include "engine/api/NWSynthCondition.h"

#include "engine/api/NWSynthConditionImpl.h"

namespace nwsinger2 {

NWSynthCondition::NWSynthCondition() : impl_(std::make_unique<NWSynthConditionImpl>()) {}

// Defaulted here because deleting the implementation needs its complete type.
NWSynthCondition::~NWSynthCondition() = default;

void NWSynthCondition::SetBeginTime(double seconds) {
    impl_->GetCondition().SetBeginTime(seconds);
}

void NWSynthCondition::SetEndTime(double seconds) {
    impl_->GetCondition().SetEndTime(seconds);
}

void NWSynthCondition::SetNonBlocking() {
    impl_->GetCondition().SetNonBlocking();
}

void NWSynthCondition::SetWaveformBuffer(std::vector<double>* buffer) {
    impl_->GetCondition().SetWaveformBuffer(buffer);
}

void NWSynthCondition::SetOutputFile(const std::string& path, int format) {
    impl_->GetCondition().SetOutputFile(path, format);
}

void NWSynthCondition::SetNotifier(INWNotifier* notifier) {
    impl_->GetCondition().SetNotifier(notifier);
}

}  // namespace nwsinger2
