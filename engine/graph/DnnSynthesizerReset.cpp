#include "engine/graph/DnnSynthesizer.h"

namespace nwsinger2 {

void DnnSynthesizer::Reset() {
    ReleaseCache();
    ClearLabelState();

    // No worker may run while the nodes it reads go.
    taskManager_.Finalize();
    realtimeSpeedControl_ = false;
    engineManager_.Clear();

    graph_.Clear();

    styleRatio_.SetRatios({1.0});
    emotionRatio_.SetRatios({1.0});
    // The acoustic ratio reads the timing ratio, which reads the emotion ratio.
    acousticRatio_.reset();
    durationRatio_.reset();
    timingRatio_.reset();
    vocoderFilter_.reset();
    timingGenerator_.reset();
    cursor_ = nullptr;
    excitation_ = nullptr;
    lastPrefetcher_ = nullptr;
    prefetchers_.clear();
    labelReadKeepers_.clear();
    excitationType_ = kDefaultExcitationType;
    ffnnCache_ = nullptr;
    cnn1Cache_ = nullptr;
    cnn2Cache_ = nullptr;
    lf0Cache_ = nullptr;
    lf0WithVuvCache_ = nullptr;
    alphaCache_ = nullptr;
    fullCaches_.clear();
    framesKeptBehind_ = ExclusiveFullParameterCache<double>::Unlimited;
    vocoder_ = nullptr;
    output_ = nullptr;
}

}  // namespace nwsinger2
