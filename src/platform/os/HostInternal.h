#pragma once

#include <cstdint>

#include "platform/os/Host.h"

// Pieces of the host layer shared between its libraries only.
namespace host {

FatalHook fatalHook();
int64_t virtualTime();

}  // namespace host
