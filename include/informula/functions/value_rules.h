// The value rules moved down to the values library, where the barcode class can use them too; this name
// stays for code written against it.
#pragma once

#include "informula/values/value_rules.h"
