/*
 * Keeps a small ring of recently found phonemes per thread, so its entries need no lock; only the
 * generation counter is shared between threads.
 */
#include "engine/timing/RecentPhonemeSpans.h"

#include <algorithm>
#include <atomic>

namespace nwsinger2 {

namespace {

std::atomic<uint64_t> lastGeneration{RecentPhonemeSpans::kNoGeneration};
thread_local RecentPhonemeSpans threadSpans;

}  // namespace

uint64_t RecentPhonemeSpans::NewGeneration() {
    // Relaxed order is enough, as only uniqueness matters; the first number given is 1, never
    // kNoGeneration.
    return lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}

RecentPhonemeSpans& RecentPhonemeSpans::OfThisThread() {
    return threadSpans;
}

void RecentPhonemeSpans::Remember(uint64_t generation, uint64_t phoneme, const Span* spans, uint64_t states) {
    // The check for zero states must come first, since states - 1 would wrap around.
    if (states == 0 || states > kMaxStates || spans[0].first >= spans[states - 1].second) return;
    const uint64_t entry = oldest_;
    oldest_ = (oldest_ + 1) % kEntries;
    generations_[entry] = generation;
    begins_[entry] = spans[0].first;
    ends_[entry] = spans[states - 1].second;
    Phoneme& kept = phonemes_[entry];
    kept.index = phoneme;
    kept.states = states;
    std::copy(spans, spans + states, kept.spans.begin());
}

}  // namespace nwsinger2
