/*
 * Creates the graph's readers, crossfaders, caches and prefetchers and enters each where it has to
 * be known: release stages, named caches, asynchronous generators and the lists that later
 * settings walk. A null source gives a null result, so a builder can chain calls and check once at
 * the end. The object is moved into the graph last, while the lists keep plain pointers to it.
 */
#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/Crossfader.h"
#include "engine/synthesizer/ParameterCacheReader.h"
#include "engine/voice/DnnVoice.h"

namespace nwsinger2 {

namespace {

// A full cache computes one second of frames per worker pass.
uint64_t FramesPerSecond(const DnnVoice& voice) {
    // A sampling frequency of 48000 with a period of 240 gives 200 frames; a period of 0 gives 1
    // instead of dividing by zero.
    const uint64_t period = voice.GetFramePeriod();
    return period == 0 ? 1 : voice.GetSamplingFrequency() / period;
}

}  // namespace

DnnSynthesizer::Node* DnnSynthesizer::CreateCacheReader(IParameterCache<double>* cache, ILabelHolder* labelSource,
                                                        IParameterOpener* opener, const std::string& name) {
    if (cache == nullptr) return nullptr;
    return AdoptNode(std::make_unique<ParameterCacheReader<double>>(cache, labelSource, opener, name));
}

DnnSynthesizer::Node* DnnSynthesizer::CreateCrossfader(Node* source, ITimingInfoGetter* timing, uint64_t dimension,
                                                       uint64_t segmentLength, uint64_t crossfadeLength,
                                                       uint32_t releaseStage) {
    if (source == nullptr) return nullptr;
    auto crossfader = std::make_unique<Crossfader>(source, timing, dimension, segmentLength, crossfadeLength);
    // The plain pointer stays valid after the move below, since moving a unique_ptr does not move
    // the object.
    AddToReleaseStage(releaseStage, crossfader.get());
    return AdoptNode(std::move(crossfader));
}

ExclusivePartialParameterCache<double>* DnnSynthesizer::CreatePartialCache(Node* source, uint64_t dimension,
                                                                           uint32_t releaseStage,
                                                                           const std::string& name) {
    if (source == nullptr) return nullptr;
    auto cache = std::make_unique<ExclusivePartialParameterCache<double>>(source, dimension, &taskManager_);
    // A name can be used once. The check comes before any registration, so the rejected cache is
    // destroyed without leaving a pointer to it in a list.
    if (!name.empty() && FindCache(name) != nullptr) return nullptr;
    AddToReleaseStage(releaseStage, cache.get());
    if (!name.empty()) RegisterCache(name, cache.get());
    AddAsyncGenerator(cache.get());
    return AdoptCache(std::move(cache));
}

ExclusiveFullParameterCache<double>* DnnSynthesizer::CreateFullCache(Node* source, uint64_t dimension,
                                                                     uint32_t releaseStage, const std::string& name) {
    if (source == nullptr) return nullptr;
    auto cache = std::make_unique<ExclusiveFullParameterCache<double>>(source, dimension, &taskManager_,
                                                                       FramesPerSecond(*voice_));
    if (!name.empty() && FindCache(name) != nullptr) return nullptr;
    // A cache made before the margin is settled gets the current value here and the final one from
    // SetFramesKeptBehind, which walks fullCaches_.
    cache->SetKeepBehind(framesKeptBehind_);
    AddToReleaseStage(releaseStage, cache.get());
    if (!name.empty()) RegisterCache(name, cache.get());
    AddAsyncGenerator(cache.get());
    // Only full caches are listed here; the partial ones are reached through their own members.
    fullCaches_.push_back(cache.get());
    return AdoptCache(std::move(cache));
}

DnnSynthesizer::Node* DnnSynthesizer::CreatePrefetcher(Node* source, uint64_t dimension, uint64_t horizon,
                                                       uint32_t releaseStage, const std::string& name) {
    // A horizon of 0 means no reading ahead: the source is handed back unchanged, without a new
    // node.
    if (horizon == 0 || source == nullptr) return source;
    auto prefetcher = std::make_unique<ParameterPrefetcher<double>>(source, dimension, &taskManager_, horizon, name);
    AddToReleaseStage(releaseStage, prefetcher.get());
    AddAsyncGenerator(prefetcher.get());
    // The graph's reader waits for its frames until told otherwise.
    prefetcher->SetHorizonGrowsWithReads(true);
    // The one made last is read by the caller; those before it, inside the
    // graph, wait for the caller's reads. A caller that hands over the
    // excitation reads frame parts, not frames, and is not counted.
    if (lastPrefetcher_ != nullptr && !useGivenExcitation_) {
        // Only now is it known that the previous prefetcher was not the last, so it is linked to
        // the read counter one call late.
        lastPrefetcher_->SetGraphReadsSinceSeek(&readsSinceSeek_);
    }
    lastPrefetcher_ = prefetcher.get();
    prefetchers_.push_back(prefetcher.get());
    return AdoptNode(std::move(prefetcher));
}

}  // namespace nwsinger2
