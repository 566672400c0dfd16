#pragma once

#include "app/araplugin/AraEditorViewPlayback.h"
#include "app/instrument/SingerPluginEditor.h"

namespace cantelo {

class AraSingerPluginProcessor;

// The instrument's window as an ARA host can open it. Opened for an instance the host
// bound with an editor view, it is that view: its transport buttons ask the host's
// transport to start, stop and locate, and its transport keys are the Shift ones.
// Otherwise it is the plain instrument's window. The view is marked open before the
// window is built and closed after it is gone.
class AraSingerPluginEditor final : public AraEditorViewPlayback, public SingerPluginEditor {
public:
    explicit AraSingerPluginEditor(AraSingerPluginProcessor& processor);
};

}  // namespace cantelo
