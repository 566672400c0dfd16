#pragma once

#include <memory>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/timing/LabelWithModifiedTime.h"

namespace nwsinger2 {

// Finds the core phoneme of every note (the one that carries the onset, the
// highest-scoring since the last phoneme that starts a note) and publishes
// the label with the phoneme before each core ending at the onset, that is
// at the end of the previous note, and the last phoneme ending the song.
class TimingCoreFinder : public IParameterOpener {
public:
    // Not owned. One row per phoneme of the source's label; the first of its
    // two values is the core score.
    explicit TimingCoreFinder(IRandomAccessParameter<double>* scoreSource) : scoreSource_(scoreSource) {}

    // Throws until Open has succeeded.
    const ILabel* GetLabel() override;
    bool Open() override;
    void Close() override;

private:
    IRandomAccessParameter<double>* scoreSource_;
    std::unique_ptr<LabelWithModifiedTime> modifiedLabel_;
};

}  // namespace nwsinger2
