// The ARA SDK's plug-in library, for the tests of the ARA plug-in's model objects. The
// plug-in bundle takes it from JUCE's plug-in wrapper instead.
#include <juce_core/system/juce_CompilerWarnings.h>
#include <juce_audio_processors/utilities/ARA/juce_ARADebug.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wunused-parameter", "-Wgnu-zero-variadic-macro-arguments", "-Wmissing-prototypes")
#include <ARA_Library/Dispatch/ARAPlugInDispatch.cpp>
#include <ARA_Library/PlugIn/ARAPlug.cpp>
#include <ARA_Library/Utilities/ARAPitchInterpretation.cpp>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
