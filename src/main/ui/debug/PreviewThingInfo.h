#pragma once

#include <map>
#include <set>

#include "elem/bent/data/FString.h"

namespace twig {
class BodyAnimResource;
}

namespace mud {

class PreviewThing;

// Names by key for the preview's lines.
template <class K>
using NameMap = std::map<K, bent::FString<64>>;

// What the preview's editing lines share with the preview: its names,
// attachment target and the bodies animations go to; update() tells the
// page that shows them.
class PreviewThingInfo {
public:
    explicit PreviewThingInfo(PreviewThing* t) : thing(t) {}
    void update() {
        if (updateCallback != nullptr) updateCallback(updateData);
    }

    PreviewThing* thing;
    void (*updateCallback)(void*) = nullptr;
    void* updateData = nullptr;
    NameMap<int> bodyNames;
    NameMap<const twig::BodyAnimResource*> animNames;
    int attachBody = -1;
    bent::FString<64> attachPoint;
    std::set<int> animTargets;
};

}  // namespace mud
