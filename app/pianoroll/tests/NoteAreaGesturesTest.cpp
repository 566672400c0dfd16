#include <gtest/gtest.h>

#include "app/pianoroll/tests/NoteAreaFixture.h"
