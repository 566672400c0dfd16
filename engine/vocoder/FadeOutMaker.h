#pragma once

#include <cstdint>

#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingInfoGetter.h"

namespace nwsinger2 {

// Ramps the waveform linearly down to silence over the last fade frames
// before the end of the timed region; everything else passes untouched.
class FadeOutMaker : public IRandomAccessParameter<double> {
public:
    FadeOutMaker(IRandomAccessParameter<double>& source, ITimingInfoGetter& timing);

    // 0 (the default) fades nothing.
    void SetFadeFrames(uint64_t frames) { fadeFrames_ = frames; }
    uint64_t GetFadeFrames() const { return fadeFrames_; }

    const ILabel* GetLabel() override { return source_.GetLabel(); }
    bool Open() override { return source_.Open(); }
    void Close() override { source_.Close(); }
    int64_t Seek(int32_t offset, int32_t origin) override { return source_.Seek(offset, origin); }
    uint64_t GetPosition() override { return source_.GetPosition(); }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    IRandomAccessParameter<double>& source_;
    ITimingInfoGetter& timing_;
    uint64_t fadeFrames_ = 0;
};

}  // namespace nwsinger2
