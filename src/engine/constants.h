// The evaluator's named constants.
#pragma once

#include "informula/values/containers.h"

namespace informula::engine {

// The constant table of a fresh evaluator: KVCOLORCONSTANTS(), then "CRLF" (carriage return and line
// feed), "NULL" (nil), "TRUE" and "FALSE", in this order.
HashPtr TablaConstantes();

}  // namespace informula::engine
