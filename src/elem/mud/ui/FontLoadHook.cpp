/*
 * Ties font checking to loading: a hook made for the 'font' tag passes the data to findFault, and
 * a returned reason goes to die.
 */
#include "elem/mud/ui/FontLoadHook.h"

#include "elem/bent/core/Die.h"
#include "elem/mud/resource/ResourceLoadHook.h"
#include "elem/resdata/FontResource.h"
#include "elem/resdata/ResourceTypeInfo.h"

namespace mud {

namespace {

class FontLoadHook : public ResourceLoadHookBase {
public:
    FontLoadHook() : ResourceLoadHookBase(twig::makeTag('f', 'o', 'n', 't')) {}
    void onLoad(void* data, int size) override {
        // A negative size becomes 0, as the cast would turn it into a huge one.
        const char* why = twig::FontResource::findFault(data, size < 0 ? 0 : size_t(size));
        if (why != nullptr) bent::die("Bad font: %s.", why);
    }
};

}  // namespace

void installFontLoadHook() { static FontLoadHook hook; }

}  // namespace mud
