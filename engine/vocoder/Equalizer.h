#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// A fixed 63-tap linear-phase FIR over the waveform that lowers the upper
// frequencies (about -8 dB from 12 kHz up at 48 kHz); 31 samples of delay.
class Equalizer : public IRandomAccessParameter<double> {
public:
    static constexpr uint64_t TapCount = 63;

    explicit Equalizer(IRandomAccessParameter<double>& source);

    static const double* GetCoefficients();

    const ILabel* GetLabel() override { return source_.GetLabel(); }
    bool Open() override;
    void Close() override;
    // A seek that moves the source drops the filter history.
    int64_t Seek(int32_t offset, int32_t origin) override;
    uint64_t GetPosition() override { return source_.GetPosition(); }
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    void ClearHistory();

    IRandomAccessParameter<double>& source_;
    std::vector<double> ring_;
    uint64_t ringPosition_ = 0;
};

}  // namespace nwsinger2
