#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/songedits/TimingListChange.h"
#include "app/songedits/TimingSpacing.h"
#include "app/songtrack/ISingerEngine.h"

namespace cantelo {

// A song track's phoneme timing as the engine holds it: the engine's own timing of the
// analysed song (the defaults) and the user's timing, which the engine sings. A new
// analysis or voice clears both; the defaults are read again when next needed.
class TrackTimings {
public:
    TrackTimings(ISingerEngine& engine, const juce::CriticalSection& trackLock);

    // Drops the user's timing in the engine and reads the engine's own (under the lock).
    bool ReadDefaults();
    bool HasDefaults() const { return !defaults.empty(); }
    // The defaults, or the user's timing (the defaults while it does not fit them).
    void Get(std::vector<double>& out, bool defaultsWanted);
    // What Get copies.
    const std::vector<double>& Held(bool defaultsWanted);
    // The user's timing as Held gives it, as a list never changed once handed out: a
    // later change writes a list of its own, so the caller may keep this one.
    std::shared_ptr<const std::vector<double>> Share();
    const std::vector<double>& GetDefaults() const { return defaults; }
    const std::vector<double>& GetCurrent() const { return *current; }
    // Whether the user's timing is, bit for bit, the defaults (as Held holds both): known
    // from the spacing that made it where it can be, else compared.
    bool CurrentIsDefaults();
    // A saved track's timing, kept as differences from the defaults, becomes the user's.
    void DecodeSaved(const juce::ValueTree& timing);
    // The user's timing into the engine, snapped to and spaced against the defaults
    // unless it is put back as it was held (an undo) and still fits them as it stands.
    // False when it cannot be spaced or the engine refuses it.
    // valuesChange, where given, names the values and tells how they stand to a list
    // named before.
    bool SetCurrent(const std::vector<double>& values, bool asHeldBefore,
                    const TimingListChange* valuesChange = nullptr);
    void Clear();
    // With keeping on, a timing set is spaced from the last one spaced where it can be.
    void KeepSpacing(bool keep);
    // Whether the engine sings its own timing as the defaults were read: from that read
    // until a timing other than them is set, or the engine may have changed it
    // (ForgetEngineDefaults). A timing equal to the defaults is then not sent again.
    bool EngineHoldsDefaults() const { return engineHoldsDefaults.load(); }
    void ForgetEngineDefaults() const { engineHoldsDefaults.store(false); }
    // Off, every timing set goes to the engine and nothing is known of what it holds.
    void KeepEngineDefaults(bool keep);
    // On, a read of the defaults after an analysis reads only what the engine says it
    // changed of the defaults read before it, where it says so. Off, reads are whole.
    void KeepDefaultsRead(bool keep);
    // The defaults named by the engine's number of the analysis they were read after
    // (change.now), and how they stand to those read after analysis change.since, where
    // the engine told it at their read (since 0 where it did not; see
    // ISingerEngine::LastDefaultTimingChange). False where the defaults are not numbered.
    bool NumbersDefaults(TimingListChange& change) const;

private:
    ISingerEngine& singer;
    const juce::CriticalSection& lock;
    // The user's timing to write: a list of its own where the held one is shared,
    // holding what the held one did where keepValues says so.
    std::vector<double>& Writable(bool keepValues);

    // Puts the defaults held aside with the number of their analysis, for the next read.
    void SetDefaultsAside();

    std::vector<double> defaults;
    uint64_t defaultsAnalysis = 0;
    std::vector<double> asideDefaults;
    uint64_t asideAnalysis = 0;
    bool keepsDefaultsRead = true;
    bool readChangeKnown = false;
    ISingerEngine::DefaultTimingChange readChange;
    std::shared_ptr<std::vector<double>> current = std::make_shared<std::vector<double>>();
    bool keepsSpacing = true;
    KeptSpacing spacing;
    // The user's timing is the spacing's last list, spaced against the defaults as they
    // stand: until either is written again.
    bool currentSpaced = false;
    bool keepsEngineDefaults = true;
    // Forgotten by the track's own forgetting of the song's length, which may come from
    // another thread.
    mutable std::atomic<bool> engineHoldsDefaults{false};
};

}  // namespace cantelo
