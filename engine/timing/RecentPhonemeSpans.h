#pragma once

#include <array>
#include <cstdint>
#include <utility>

namespace nwsinger2 {

// The state spans of the last phonemes one thread found in a frame timing,
// so that further frames of them are answered without the timing's locks.
// Each reading node of a graph sits at its own place in the song, so a
// thread keeps a phoneme for each of a good number of them. Every entry
// carries the timing's cache generation; generations are unique across all
// timings and all their releases, so an entry of a released or destroyed
// timing matches nothing.
class RecentPhonemeSpans {
public:
    // Begin frame and end frame of a state.
    using Span = std::pair<uint32_t, uint32_t>;
    // Phonemes of more states are not kept.
    static constexpr uint64_t kMaxStates = 16;
    static constexpr uint64_t kEntries = 16;
    // No timing has this generation.
    static constexpr uint64_t kNoGeneration = 0;

    struct Phoneme {
        uint64_t index = 0;
        uint64_t states = 0;
        std::array<Span, kMaxStates> spans{};
    };

    // A generation never handed out before, from any thread.
    static uint64_t NewGeneration();
    // The calling thread's own.
    static RecentPhonemeSpans& OfThisThread();

    // The kept phoneme of the generation that spans the frame, or null.
    const Phoneme* Find(uint64_t generation, uint64_t frame) {
        if (Holds(lastFound_, generation, frame)) return &phonemes_[lastFound_];
        for (uint64_t i = 0; i < kEntries; ++i) {
            if (!Holds(i, generation, frame)) continue;
            lastFound_ = i;
            return &phonemes_[i];
        }
        return nullptr;
    }
    // Replaces the oldest entry; a phoneme of no frames or of too many states
    // is not kept.
    void Remember(uint64_t generation, uint64_t phoneme, const Span* spans, uint64_t states);

private:
    bool Holds(uint64_t entry, uint64_t generation, uint64_t frame) const {
        return generations_[entry] == generation && frame >= begins_[entry] && frame < ends_[entry];
    }

    // Apart from the spans, so that a search reads a few cache lines only.
    std::array<uint64_t, kEntries> generations_{};
    std::array<uint32_t, kEntries> begins_{};
    std::array<uint32_t, kEntries> ends_{};
    std::array<Phoneme, kEntries> phonemes_{};
    uint64_t oldest_ = 0;
    uint64_t lastFound_ = 0;
};

}  // namespace nwsinger2
