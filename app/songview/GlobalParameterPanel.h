#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "app/songview/GlobalParamComponent.h"

namespace cantelo {

class IGlobalParameter;

// The "Global Parameters" side panel of the song editor: a row per global parameter
// of the song track and a row per style of the voice's style mix, in a vertical
// scroller. Each finished gesture or typed number is one undoable change; the rows
// follow the track's global-parameter tree, so undo and loads move them.
class GlobalParameterPanel : public juce::Component {
public:
    static constexpr int kHeaderHeight = 40;
    static constexpr int kMaxHeightWithoutHeader = 160;
    static constexpr int kScrollBarThickness = 12;

    class Content : public juce::Component, private juce::ValueTree::Listener {
    public:
        static constexpr int kRowHeight = 50;

        explicit Content(IGlobalParameter& track);
        ~Content() override;

        void SetEditable(bool editable);
        // Rebuilds the style rows when their number changes, else updates them.
        void SetGlobalInterpolationRatio(const juce::ValueTree& styles);

        GlobalParamComponent& GetParameterRow(int i) { return *parameterRows[static_cast<size_t>(i)]; }
        int GetNumStyleRows() const { return static_cast<int>(styleRows.size()); }
        StyleInterpolationComponent& GetStyleRow(int i) { return *styleRows[static_cast<size_t>(i)]; }

        void paint(juce::Graphics&) override {}
        void resized() override;

    private:
        void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
        void Rebalance(int index);
        void CommitMix();
        void LayOut();

        IGlobalParameter& track;
        std::vector<std::unique_ptr<GlobalParamComponent>> parameterRows;
        std::vector<juce::Value> styleValues;
        std::vector<std::unique_ptr<StyleInterpolationComponent>> styleRows;
    };

    explicit GlobalParameterPanel(IGlobalParameter& track);
    ~GlobalParameterPanel() override;

    void SetEditable(bool editable);
    void SetGlobalInterpolationRatio(const juce::ValueTree& styles);
    Content* GetContent() const;
    juce::Viewport& GetViewport() { return viewport; }
    int GetHeaderHeight() const { return getHeight() > kMaxHeightWithoutHeader ? kHeaderHeight : 0; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Viewport viewport;
};

}  // namespace cantelo
