#pragma once

namespace nwsinger2 {

class Configuration;
class ISynthesizer;
class LabelAnalyzer;

// A loaded voice as the engine front sees it: it builds synthesizers.
class ISynthesizerCreator {
public:
    virtual ~ISynthesizerCreator() = default;
    // A new synthesizer owned by the caller, or null when the options are
    // refused or the synthesizer cannot be built. Errors converting option
    // values pass to the caller.
    virtual ISynthesizer* CreateSynthesizer(const Configuration& options) = 0;
    virtual LabelAnalyzer& GetLabelAnalyzer() = 0;
};

}  // namespace nwsinger2
