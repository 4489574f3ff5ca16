/*
 * Points both fatal-error hooks at one throwing function; the destructor clears them, so traps
 * must not be nested.
 */
#include "support/DieTrap.h"

#include "elem/bent/core/Die.h"
#include "platform/os/Host.h"

namespace {

void throwDie(const char* message) { throw DieCalled{message}; }

}  // namespace

DieTrap::DieTrap() {
    bent::setDieHandler(throwDie);
    host::setFatalHook(throwDie);
}

DieTrap::~DieTrap() {
    bent::setDieHandler(nullptr);
    host::setFatalHook(nullptr);
}
