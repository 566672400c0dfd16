/*
 * Wraps a duration decider so that a test can tell how often its caller really asked for
 * durations. Calls go on to the inner decider with their arguments and results unchanged.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/timing/IDurationDecider.h"

namespace nwsinger2::testing {

// Passes everything to another decider and counts the decisions and the
// whole-song readings.
class CountingDurations : public IDurationDecider {
public:
    // The inner decider is not owned and must outlive this object.
    explicit CountingDurations(IDurationDecider* inner) : inner_(inner) {}

    const ILabel* GetLabel() override { return inner_->GetLabel(); }
    bool Open() override { return inner_->Open(); }
    void Close() override { inner_->Close(); }
    bool DecideDuration(uint64_t first, uint64_t count, uint64_t target, std::vector<uint64_t>& frames) override {
        ++decisions;
        return inner_->DecideDuration(first, count, target, frames);
    }

    void SetRoomlessPhonemes(uint64_t phonemes) override { inner_->SetRoomlessPhonemes(phonemes); }
    bool ReadWholeSong(SongReading& reading) override {
        ++wholeSongReadings;
        return inner_->ReadWholeSong(reading);
    }
    void EndWholeSong() override { inner_->EndWholeSong(); }

    // Both counts rise before the call is passed on, so calls that fail are counted too. Nothing
    // here resets them.
    int decisions = 0;
    int wholeSongReadings = 0;

private:
    IDurationDecider* inner_;
};

}  // namespace nwsinger2::testing
