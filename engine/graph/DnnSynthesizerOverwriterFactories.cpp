/*
 * Wraps a parameter stream in a node through which single values can be overwritten within set
 * limits, and registers that node under the parameter's name. One factory takes its limits from a
 * fixed table by name, the other from the caller. Both register the node first and give up its
 * ownership afterwards.
 */
#include "engine/graph/DnnSynthesizer.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/ParameterOverwriter.h"

namespace nwsinger2 {

namespace {

struct OverwriterBounds {
    const char* name;
    // Lower and upper bound of columns 0 and 1; NoValue leaves a side open.
    double lower0;
    double upper0;
    double lower1;
    double upper1;
};

// Log F0 between 20 Hz and 20 kHz.
constexpr double kLowestLogF0 = 2.995732273553991;
// Natural logarithms: ln 20 is about 2.9957 and ln 20000 about 9.9035.
constexpr double kHighestLogF0 = 9.903487552536127;

const OverwriterBounds kOverwriterBounds[] = {
    {"C0", -5.0, 10.0, NoValue, NoValue},
    {"LF0", kLowestLogF0, kHighestLogF0, NoValue, NoValue},
    {"VIB", 0.0, 400.0, 2.0, 10.0},
    {"STATE_STATE_PARAM", kLowestLogF0, kHighestLogF0, -5.0, 10.0},
};

// The marker is compared by equality, so each side is set or left open independently of the other.
void SetBound(ParameterOverwriter<double>& overwriter, uint64_t column, double lower, double upper) {
    if (lower != NoValue) overwriter.SetLowerLimit(column, lower);
    if (upper != NoValue) overwriter.SetUpperLimit(column, upper);
}

}  // namespace

// A name that is not in the table gives null, so a new editable parameter needs an entry there
// first.
DnnSynthesizer::Node* DnnSynthesizer::CreateOverwriter(Node* source, const std::string& name) {
    if (source == nullptr) return nullptr;
    for (const OverwriterBounds& bounds : kOverwriterBounds) {
        if (name != bounds.name) continue;
        auto overwriter = std::make_unique<ParameterOverwriter<double>>(source);
        SetBound(*overwriter, 0, bounds.lower0, bounds.upper0);
        SetBound(*overwriter, 1, bounds.lower1, bounds.upper1);
        // Registering before adopting means that a name already taken destroys the new node here,
        // while the earlier registration stays as it was.
        if (!RegisterOverwriter(name, overwriter.get())) return nullptr;
        return AdoptNode(std::move(overwriter));
    }
    return nullptr;
}

DnnSynthesizer::Node* DnnSynthesizer::CreateBoundedOverwriter(Node* source, const std::string& name,
                                                              const std::vector<double>& lowers,
                                                              const std::vector<double>& uppers) {
    if (source == nullptr) return nullptr;
    auto overwriter = std::make_unique<ParameterOverwriter<double>>(source);
    // The two lists are walked separately and may differ in length; a column beyond a list's end
    // stays open on that side. {-1.0} and {1.0} limit column 0 alone.
    for (uint64_t column = 0; column < lowers.size(); ++column) SetBound(*overwriter, column, lowers[column], NoValue);
    for (uint64_t column = 0; column < uppers.size(); ++column) SetBound(*overwriter, column, NoValue, uppers[column]);
    if (!RegisterOverwriter(name, overwriter.get())) return nullptr;
    return AdoptNode(std::move(overwriter));
}

}  // namespace nwsinger2
