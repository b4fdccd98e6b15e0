#pragma once

// The atomic writer lives with the platform services so that the ini files
// below this layer save through it too.
#include "game/platform/AtomicFile.h"
