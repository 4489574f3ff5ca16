#pragma once

#include "elem/mud/resource/TDResourceManager.h"

// A resource manager of the fixture's own: a manager already running (the
// game's, started by an earlier test in the process) is set aside, a fresh one
// started, and at the end the fresh one stopped and the other put back with
// its files. stop() ends it early, where the order of tear-down matters.
class ResourceManagerScope {
public:
    ResourceManagerScope() : previous_(tandrel::exchangeResourceManager(nullptr)) {
        tandrel::initResourceManager();
    }
    ~ResourceManagerScope() { stop(); }
    ResourceManagerScope(const ResourceManagerScope&) = delete;
    ResourceManagerScope& operator=(const ResourceManagerScope&) = delete;

    void stop() {
        if (stopped_) return;
        stopped_ = true;
        tandrel::shutdownResourceManager();
        tandrel::exchangeResourceManager(previous_);
    }

private:
    tandrel::TDResourceManager* previous_;
    bool stopped_ = false;
};
