#include "app/hostaudio/ITrackControl.h"

ITrackControl::~ITrackControl() = default;
