// The values subsystem: dynamic values, containers, text rules and the conversions.
#pragma once

#include "informula/values/containers.h"
#include "informula/values/dates.h"
#include "informula/values/encoding.h"
#include "informula/values/iso_dates.h"
#include "informula/values/number_text.h"
#include "informula/values/record_binder.h"
#include "informula/values/text_ops.h"
#include "informula/values/text_rules.h"
#include "informula/values/value.h"
#include "informula/values/value_rules.h"
