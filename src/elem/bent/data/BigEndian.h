#pragma once

#include "platform/os/BigEndian.h"

// The engine's name for the host layer's big-endian accessors.
namespace bent {

using host::kSelfRelNull;
using host::loadBE16;
using host::loadBE32;
using host::loadBEF32;
using host::loadBES16;
using host::loadBES32;
using host::loadSelfRel;
using host::storeBE16;
using host::storeBE32;
using host::storeBEF32;
using host::storeSelfRel;

}  // namespace bent
