#include "main/services/LoadingScreen.h"

#include <cmath>

#include "elem/bent/core/Scheduler.h"
#include "elem/bent/math/Color4f.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/memory/Heap.h"
#include "elem/mud/nodes/NodeGraph.h"
#include "elem/mud/nodes/PlatformNode.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/ui/ScreenSpace.h"
#include "elem/mud/ui/TextDrawing.h"
#include "elem/mud/world/Sim.h"
#include "elem/rancid/frame/Rancid.h"
#include "elem/rancid/frame/Transform.h"
#include "elem/rancid/geometry/ImmediateDrawing.h"
#include "elem/rancid/geometry/RenderPrimitive.h"
#include "elem/rancid/shader/PixelShader.h"
#include "elem/resdata/GameShaderResource.h"
#include "elem/resdata/NodeData.h"
#include "elem/resdata/RenderMeshData.h"
#include "elem/resdata/SurfaceResource.h"
#include "main/services/CheckResetTask.h"
#include "main/services/FullScreenText.h"
#include "main/services/Localization.h"

namespace {

constexpr bent::Color4f kTextColour(0.38f, 0.34f, 0.23f, 1.0f);

// The frame both callbacks draw: a cleared screen with the loading text.
void drawLoadingText() {
    checkReset();
    const bent::Vec2f& size = beginFullScreen2D();
    const twig::FontResource* font = mud::findResource<twig::FontResource>(kFullScreenFont);
    if (font != nullptr) {
        bent::FString<256> message;
        getLoadingMessage(message);
        mud::ui::setupFontShader(font, kTextColour);
        const float width = mud::ui::stringExtent(font, message.c_str());
        mud::ui::drawText(font, bent::Vec2f(-0.5f * width, 0.25f * size.y), message.c_str(), 1.0f);
        rancid::drawing::flush();
    }
}

constexpr char kEyeGraph[] = "menus/hud/fx_loading_eye_02";
// Back to front: the eye's white, its iris, the pupil, then the lids.
constexpr const char* kEyeNodes[] = {"white", "eye_ball", "pupil", "outer_eye"};

mud::NodeGraph* s_eye = nullptr;

// The eye's graph, made once its resource and the simulation (its
// platforms are things) are there; it lives for the rest of the program.
mud::NodeGraph* eyeGraph() {
    if (s_eye != nullptr) return s_eye;
    mud::Sim* sim = mud::g_sim;
    if (sim == nullptr || sim->thingTree == nullptr || sim->highPriEffectAllocator == nullptr)
        return nullptr;
    const twig::NodeGraphResource* res = mud::findResource<twig::NodeGraphResource>(kEyeGraph);
    if (res == nullptr) return nullptr;
    mud::NodeGraph* graph = new mud::NodeGraph(bent::getSystemScheduler(), 9);
    if (!graph->init(res, nullptr, twig::CellSet(), nullptr, sim->highPriEffectAllocator)) {
        delete graph;
        return nullptr;
    }
    s_eye = graph;
    return s_eye;
}

// One eye node: the first level of detail of its platform's first mesh,
// textured by slot 0 of that mesh's material, with the platform's world
// matrix (its parent transform's).
void drawEyeNode(mud::NodeGraph& graph, const char* name, rancid::PixelShader& shader) {
    mud::Node* shape = graph.getShapeNodeByName(name);
    mud::PlatformNode* node = shape != nullptr ? shape->isPlatformNode() : nullptr;
    if (node == nullptr || node->getMeshCount() < 1 || node->getMeshes() == nullptr) return;
    const twig::RenderMeshData& mesh = node->getMeshes()[0];
    if (mesh.getLodCount() < 1 || mesh.getLodMesh(0) == nullptr) return;
    twig::SurfaceResource* surface = nullptr;
    if (const twig::GameShaderResource* m = mesh.getLodMaterial(0)) {
        const twig::GameShaderTexture& t = m->getTexture(0);
        if (t.isByName() && t.getReference() != nullptr)
            surface = mud::findResource<twig::SurfaceResource>(
                static_cast<const char*>(t.getReference()));
    }
    rancid::setWorldMatrix(node->getParentWorldTransform());
    shader.setTexture(0, surface, rancid::UV_TEX0, 0);
    shader.setShader(false);
    rancid::renderPrimitive(rancid::RenderParams{rancid::RenderParams::DISPLAY_LIST,
                                                 mesh.getLodMesh(0)->getPrimitive()});
}

// The eye, seen from (0, -5, 0) looking at the origin with z up, through a
// frustum 30 degrees across each way at the near plane, three quarters of
// that up and down.
void drawEye() {
    mud::NodeGraph* graph = eyeGraph();
    if (graph == nullptr) return;
    const float w = std::tan(0.523599f);
    rancid::setPerspProjectionAndFrustum(-w, w, -0.75f * w, 0.75f * w, 2.0f, 100.0f);
    rancid::setViewMatrixFromCamera(bent::Quat4f(0.70710678f, 0.0f, 0.0f, 0.70710678f),
                                    bent::Vec3f(0.0f, -5.0f, 0.0f));
    rancid::PixelShader shader;
    shader.goodDefault();
    shader.blendMode = rancid::BLEND_ALPHA;
    shader.flags |= rancid::PixelShader::FLAG_NO_CULL;
    shader.flags &= ~rancid::PixelShader::FLAG_DEPTH_UPDATE;
    for (const char* name : kEyeNodes) drawEyeNode(*graph, name, shader);
}

}  // namespace

void getLoadingMessage(bent::FString<256>& message) {
    switch (game::Localization::getLocalization().getLanguageIndex()) {
        case 1:
            message = "Chargement en cours";
            break;
        case 2:
            message = "Cargando";
            break;
        case 3:
            message = "Caricamento in corso...";
            break;
        case 4:
            message = "Laden...";
            break;
        default:
            message = "Loading";
            break;
    }
}

void loadingLevelProgressTextOnly(bool) {
    bent::ScopedCurrentHeap systemAllocator(-2);
    drawLoadingText();
    rancid::endScene(true);
}

void loadingLevelProgress(bool) {
    bent::ScopedCurrentHeap systemAllocator(-2);
    drawLoadingText();
    drawEye();
    rancid::endScene(true);
}
