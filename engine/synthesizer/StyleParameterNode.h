#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

class IInterpolationRatio;

// Mixes per-style tables into the columns from the first column on: each
// frame gets the sum over styles of ratio × table, weighted by the ratios of
// its own position. Frames whose mix is neutral are left as they are.
class StyleParameterNode : public SingleInputNode<double> {
public:
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    void SetFirstColumn(uint64_t column) { firstColumn_ = column; }
    // Entry k of a style's table acts on column first + k.
    void SetStyleTables(std::vector<std::vector<double>> tables) { tables_ = std::move(tables); }

protected:
    struct Kind {
        double neutral;
        bool multiplies;
        const char* ratioError;
        const char* rangeError;
    };

    StyleParameterNode(IRandomAccessParameter<double>* input, IInterpolationRatio* ratios, const Kind& kind)
        : SingleInputNode<double>(input), ratios_(ratios), kind_(kind) {}

private:
    bool MixStyles(uint64_t position);

    IInterpolationRatio* ratios_;
    Kind kind_;
    uint64_t firstColumn_ = 0;
    std::vector<std::vector<double>> tables_;
    std::vector<double> ratioList_;
    std::vector<double> mix_;
};

// Multiplies spectral columns by the style factors.
class StyleParameterMultiplier : public StyleParameterNode {
public:
    StyleParameterMultiplier(IRandomAccessParameter<double>* input, IInterpolationRatio* ratios);
};

// Adds the style offsets to spectral columns.
class StyleParameterShifter : public StyleParameterNode {
public:
    StyleParameterShifter(IRandomAccessParameter<double>* input, IInterpolationRatio* ratios);
};

}  // namespace nwsinger2
