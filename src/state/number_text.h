#pragma once
// Moved to the engine layer; kept so that work in flight still builds.
#include "platform/number_text.h"
