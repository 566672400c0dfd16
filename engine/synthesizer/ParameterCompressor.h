#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Shifts chosen values of every frame and compresses what then lies above a
// threshold by a rate. Values without settings and NoValue pass unchanged.
class ParameterCompressor : public SingleInputNode<double> {
public:
    struct Setting {
        double threshold = 0.0;
        double shift = 0.0;
        double rate = 1.0;
    };

    explicit ParameterCompressor(IRandomAccessParameter<double>* source) : SingleInputNode<double>(source) {}

    void SetParameters(uint64_t index, double threshold, double shift, double rate);
    const std::vector<Setting>& GetSettings() const { return settings_; }

    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    std::vector<Setting> settings_;
};

}  // namespace nwsinger2
