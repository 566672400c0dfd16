#include "HostApp/HostAppApplication.h"

START_JUCE_APPLICATION(HostAppApplication)
