/*
 * Holds the synthesizer's condition, instantiated with INWNotifier and NotifierAdapter, and lends
 * it by reference to NWSynthCondition and NWSinger.
 */
#pragma once

#include "engine/api/INWNotifier.h"
#include "engine/api/NotifierAdapter.h"
#include "engine/controller/ExclusiveSynthesizer.h"
#include "engine/controller/ExclusiveSynthesizerCondition.h"

namespace nwsinger2 {

class NWSynthConditionImpl {
public:
    using Condition = ExclusiveSynthesizer::Condition<INWNotifier, NotifierAdapter>;

    Condition& GetCondition() { return condition_; }

private:
    Condition condition_;
};

}  // namespace nwsinger2
