#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace cantelo {

// An accessible value that clients read but cannot set: the getter's text.
class ReadOnlyTextValue : public juce::AccessibilityTextValueInterface {
public:
    explicit ReadOnlyTextValue(std::function<juce::String()> valueGetter) : getter(std::move(valueGetter)) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return getter ? getter() : juce::String(); }
    void setValueAsString(const juce::String&) override {}

private:
    std::function<juce::String()> getter;
};

}  // namespace cantelo
