/*
 * Opens the inner state of the real synthesizer to tests: its excitation type, its model caches
 * and the graph that Construct fills. The accessors only look, so a test can compare the graph
 * before and after another construction.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/IParameterCache.h"
#include "engine/synthesizer/ParameterPrefetcher.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/voice/NeuralVoice.h"

namespace nwsinger2::testing {

// A synthesizer whose graph handles the tests may look at.
class ExposedSynthesizer : public DnnSynthesizer {
public:
    // All four parts come from the same voice and are handed over by address, not copied here.
    explicit ExposedSynthesizer(NeuralVoice& voice)
        : DnnSynthesizer(&voice.GetDnnVoice(), &voice.GetHmmVoiceSetManager(), &voice.GetNeuralVocoder(),
                         &voice.GetLabelAnalyzer()) {}

    int32_t ExcitationType() const { return excitationType_; }
    // Compares addresses, so it asks whether this very releaser is listed in the stage, not one
    // like it.
    bool InStage(uint32_t stage, const IParameterCacheReleaser* releaser) const {
        const auto& list = Graph().Stage(stage);
        return std::find(list.begin(), list.end(), releaser) != list.end();
    }
    IParameterCache<double>* FfnnCache() const { return ffnnCache_; }
    IParameterCache<double>* Cnn1Cache() const { return cnn1Cache_; }
    IParameterCache<double>* Cnn2Cache() const { return cnn2Cache_; }
    // Counts by run-time type: asynchronous generators that are not prefetchers of double values
    // are passed over.
    uint64_t CountPrefetchers() const {
        return static_cast<uint64_t>(
            std::count_if(Graph().AsyncGenerators().begin(), Graph().AsyncGenerators().end(),
                          [](auto* g) { return dynamic_cast<ParameterPrefetcher<double>*>(g) != nullptr; }));
    }
    uint64_t CountNodes() const { return Graph().Nodes().size() + Graph().CacheCount(); }

    // How many frames from the first a cache holds, without computing any.
    static uint64_t CachedFrames(IParameterCache<double>& cache, uint64_t frames) {
        // Room for every frame asked for, at the cache's own dimension. The values are thrown away
        // and only the count Get returns matters.
        std::vector<double> scratch(frames * cache.GetDimension());
        VectorParameterWrapper<double> out(scratch.data(), cache.GetDimension());
        return cache.Get(0, frames, out, false);
    }
};

}  // namespace nwsinger2::testing
