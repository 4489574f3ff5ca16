/*
 * Keeps one flag that AIInit sets and AICheckInit reports; the stack is ignored.
 */
#include "platform/ai/AI.h"

namespace {

bool s_initialized = false;

}  // namespace

void AIInit(uint8_t*) { s_initialized = true; }

bool AICheckInit() { return s_initialized; }
