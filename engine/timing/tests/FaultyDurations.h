/*
 * Wraps another duration decider and forwards calls to it, with three public flags that a test
 * sets between calls to bring about one kind of failure. The flags are read when a call arrives
 * and stay set until the test clears them, so one decider can fail in one step and work in the
 * next.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/SynthesizerException.h"
#include "engine/timing/IDurationDecider.h"

namespace nwsinger2::testing {

// Passes everything to another decider, but when told to, fails every
// fitting, throws from every fitting or throws from the whole-song reading.
class FaultyDurations : public IDurationDecider {
public:
    explicit FaultyDurations(IDurationDecider* inner) : inner_(inner) {}

    const ILabel* GetLabel() override { return inner_->GetLabel(); }
    bool Open() override { return inner_->Open(); }
    void Close() override { inner_->Close(); }
    bool DecideDuration(uint64_t first, uint64_t count, uint64_t target, std::vector<uint64_t>& frames) override {
        // Checked before failFittings, so a fitting throws when both flags are set.
        if (throwFromFitting) throw SynthesizerException("FaultyDurations::DecideDuration() Told to throw.");
        // A failed fitting never reaches inner_, so frames stays as the caller passed it.
        return !failFittings && inner_->DecideDuration(first, count, target, frames);
    }

    void SetRoomlessPhonemes(uint64_t phonemes) override { inner_->SetRoomlessPhonemes(phonemes); }
    bool ReadWholeSong(SongReading& reading) override {
        if (throwFromReading) throw SynthesizerException("FaultyDurations::ReadWholeSong() Told to throw.");
        return inner_->ReadWholeSong(reading);
    }
    void EndWholeSong() override { inner_->EndWholeSong(); }

    bool failFittings = false;
    bool throwFromReading = false;
    bool throwFromFitting = false;

private:
    // Not owned: the wrapped decider must outlive this one.
    IDurationDecider* inner_;
};

}  // namespace nwsinger2::testing
