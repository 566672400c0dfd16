/*
 * Holds one condition object, its template arguments fixed to INWNotifier and NotifierAdapter, and
 * hands out a mutable reference that lives as long as the holder.
 */
#pragma once

#include "engine/core/ExclusiveSynthesizer.h"
#include "engine/core/ExclusiveSynthesizerCondition.h"
#include "engine/core/INWNotifier.h"
#include "engine/core/NotifierAdapter.h"

namespace nwsinger2 {

class NWSynthConditionImpl {
public:
    using Condition = ExclusiveSynthesizer::Condition<INWNotifier, NotifierAdapter>;

    Condition& GetCondition() { return condition_; }

private:
    Condition condition_;
};

}  // namespace nwsinger2
