/*
 * Decides from the singer's freeze state whether a freeze must go, and returns true only when it
 * dropped one. A running freeze is stopped before it is dropped.
 */
#include "app/processor/PluginTrackFreeze.h"

#include "app/singer/Singer.h"

bool DropFreezeAtPrepare(Singer& singer, double sampleRate) {
    const FreezeState state = singer.GetFreezeState();
    // The track renders at the whole part of the host's rate.
    const bool otherRate = state == FreezeState::kFrozen &&
                           singer.GetFrozenSampleRate() != static_cast<double>(static_cast<int>(sampleRate));
    // At a host rate of 44100.5 a file frozen at 44100 still matches and is kept.
    if (state != FreezeState::kFreezing && !otherRate) return false;
    singer.Stop();
    singer.Unfreeze();
    return true;
}

bool DropFreezeAfterEdit(Singer& singer) {
    const FreezeState state = singer.GetFreezeState();
    if (state == FreezeState::kFreezing) {
        singer.Stop();
        singer.Unfreeze();
        return true;
    }
    if (state != FreezeState::kFrozen || !singer.IsFreezeOutdated()) return false;
    singer.Unfreeze();
    return true;
}
