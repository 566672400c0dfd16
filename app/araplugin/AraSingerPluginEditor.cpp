/*
 * Constructs the editor view base first, so isARAEditorView() can already answer when the window's
 * transport target is chosen.
 */
#include "app/araplugin/AraSingerPluginEditor.h"

#include "app/araplugin/AraSingerPluginProcessor.h"

namespace cantelo {

AraSingerPluginEditor::AraSingerPluginEditor(AraSingerPluginProcessor& processor)
    : AraEditorViewPlayback(&processor),
      SingerPluginEditor(processor, isARAEditorView() ? static_cast<IHostPlaybackRequests*>(this) : nullptr) {}

}  // namespace cantelo
