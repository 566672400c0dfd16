// JUCE's ARA plug-in classes (document controller, model objects, renderers and the
// processor's ARA extension), compiled once for the ARA plug-in and its tests. The
// rest of JUCE is the one library every target links; these parts only exist where
// the plug-in side of ARA is switched on.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <juce_audio_processors/utilities/ARA/juce_ARADocumentControllerCommon.cpp>
#include <juce_audio_processors/utilities/ARA/juce_ARADocumentController.cpp>
#include <juce_audio_processors/utilities/ARA/juce_ARAModelObjects.cpp>
#include <juce_audio_processors/utilities/ARA/juce_ARAPlugInInstanceRoles.cpp>
#include <juce_audio_processors/utilities/ARA/juce_AudioProcessor_ARAExtensions.cpp>
