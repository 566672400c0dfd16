#include "app/araplugin/AraSingerPluginEditor.h"

#include "app/araplugin/AraSingerPluginProcessor.h"

AraSingerPluginEditor::AraSingerPluginEditor(AraSingerPluginProcessor& processor)
    : AraEditorViewPlayback(&processor),
      SingerPluginEditor(processor, isARAEditorView() ? static_cast<IHostPlaybackRequests*>(this) : nullptr) {}
