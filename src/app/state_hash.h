#pragma once
// A 64-bit hash of the state that matters: the class-wide fields, the random source, and every
// scene object's name, tag, activity, position and the fields its components describe, in the
// scene's order. Floats are hashed by their bits, so two runs hash alike only when they are the
// same to the last bit. Printed as 16 hex digits.

#include <cstdint>
#include <string>

#include "platform/number_text.h" // hashText

namespace castra {

class Engine;

uint64_t stateHash(Engine& engine);

} // namespace castra
