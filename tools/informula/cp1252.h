// Texts cross the tool's JSON boundary as UTF-8; the conversion is the library's own.
#pragma once

#include "informula/values/encoding.h"

namespace informula::cli {

using informula::FromUtf8;
using informula::TextMode;
using informula::ToUtf8;

}  // namespace informula::cli
