#include "app/transport/IPlayControl.h"

IPlayControl::~IPlayControl() = default;
