/*
 * Starts the engine in two separate steps: mudInit prepares feature names, the dark shader and
 * shadows, while registerEngineModules registers the resource types and then the load checks.
 */
#include "elem/mud/world/MudInit.h"

#include "elem/mud/body/BodyLoadHook.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/render/CellPortalGraph.h"
#include "elem/mud/render/DarkShader.h"
#include "elem/mud/render/MeshLoadHook.h"
#include "elem/mud/render/Shadow.h"
#include "elem/mud/render/SurfaceLoadHook.h"
#include "elem/mud/script/LuaState.h"
#include "elem/mud/sound/SoundChannel.h"
#include "elem/mud/sound/Streaming.h"
#include "elem/mud/ui/FontLoadHook.h"
#include "elem/mud/world/Features.h"
#include "elem/mud/world/Map.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/resdata/ResourceTypeInfo.h"

namespace mud {

void mudInit() {
    featuresInit();
    initDarkShader();
    Shadow::initShadows();
}

// A resource type that gains a load check needs its installer called here, or its data loads
// unchecked.
void registerLoadChecks() {
    installFontLoadHook();
    installSurfaceLoadHook();
    installMeshLoadHooks();
    installBodyLoadHooks();
    installSoundDataLoadHook();
    streaming::installMusicTrackLoadHook();
    installCollisionSectionLoadHook();
    installNodeGraphLoadHook();
    installLevelLoadHook();
    installLuaScriptLoadHook();
}

void registerEngineModules() {
    twig::registerResourceTypes();
    rancid::registerResourceTypes();
    registerLoadChecks();
}

}  // namespace mud
