#pragma once

#include <cstddef>

namespace mud {

// Node-graph resources ("node") are checked once, as their file loads:
// the common records (twig::NodeGraphResource::findFault) and the type data
// that the engine's node types read. Graphs built afterwards trust them.
// The checked resources are kept, so that a node can learn how far its
// record's data may reach.
class NodeResourceCheck {
public:
    // Null when sound, else what is wrong.
    static const char* findFault(const void* data, size_t size);
    // Fatal when findFault finds a fault.
    static void validate(const void* data, size_t size);

    // Keeps or forgets a resource's extent.
    static void noteLoaded(const void* data, size_t size);
    static void noteUnloaded(const void* data);
    // The bytes from p to the end of the kept resource that holds it; 0
    // when no kept resource holds p.
    static size_t extentFrom(const void* p);
};

}  // namespace mud
