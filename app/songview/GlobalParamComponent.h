#pragma once

#include "app/document/GlobalParameterDescriptor.h"
#include "app/songview/GlobalParamComponentBase.h"
#include "app/songview/GlobalParamSlider.h"

namespace cantelo {

// The row of one global parameter: its range with the default at the middle of the
// slider, a double click (or Ctrl click) back to the default, its track colour.
class GlobalParamComponent : public GlobalParamComponentBase<GlobalParamSlider> {
public:
    explicit GlobalParamComponent(const GlobalParameterDescriptor& descriptor);
    const GlobalParameterDescriptor& GetDescriptor() const { return descriptor; }
    void lookAndFeelChanged() override;

private:
    const GlobalParameterDescriptor descriptor;
};

// The row of one style of the voice's style mix: a share from 0 to 1.
class StyleInterpolationComponent : public GlobalParamComponentBase<juce::Slider> {
public:
    explicit StyleInterpolationComponent(const juce::String& name);
};

}  // namespace cantelo
