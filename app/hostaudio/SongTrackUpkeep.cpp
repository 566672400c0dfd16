#include "app/hostaudio/SongTrackUpkeep.h"

#include "app/hostaudio/AudioController.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

SongTrackUpkeep::SongTrackUpkeep(AudioController& owningController, juce::Component& ownerComponent)
    : controller(owningController), owner(ownerComponent) {}

// Each other track keeps its processing suspended from its save to its restore; the
// queue is filled in index order and emptied from the back in reverse, so every track
// gets back its own buffer.
void SongTrackUpkeep::BeginSharedMarkChange(NWSingerWrapper* origin) {
    pendingParameterBuffers.clear();
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        auto* processor = controller.GetSingerProcessor(i);
        if (processor == nullptr || processor->IsSinger(origin)) continue;
        pendingParameterBuffers.push_back(processor->BeginScoreChange());
    }
}

void SongTrackUpkeep::EndSharedMarkChange(NWSingerWrapper* origin) {
    for (int i = controller.GetTrackCount() - 1; i >= 0 && !pendingParameterBuffers.empty(); --i) {
        auto* processor = controller.GetSingerProcessor(i);
        if (processor == nullptr || processor->IsSinger(origin)) continue;
        processor->EndScoreChange(pendingParameterBuffers.back());
        pendingParameterBuffers.pop_back();
    }
}

void SongTrackUpkeep::UnfreezeStale(const std::function<bool(Singer&)>& renderIsStale) {
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        auto* processor = controller.GetSingerProcessor(i);
        Singer* singer = processor != nullptr ? processor->GetSinger() : nullptr;
        if (singer == nullptr) continue;
        const FreezeState freezeState = singer->GetFreezeState();
        if (freezeState == FreezeState::kFreezing || (freezeState == FreezeState::kFrozen && renderIsStale(*singer))) {
            singer->Unfreeze();
            owner.postCommandMessage(AudioController::kTrackUnfrozenCommand);
        }
    }
}

}  // namespace cantelo
