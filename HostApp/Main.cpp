/*
 * Hands HostAppApplication to JUCE, whose macro supplies the program's entry point.
 */
#include "HostApp/HostAppApplication.h"

using namespace cantelo;

START_JUCE_APPLICATION(HostAppApplication)
