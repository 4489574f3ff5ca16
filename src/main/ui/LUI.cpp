/*
 * Turns the records of the script table into hidden named quads and keeps the action button's
 * texture in step with the targeter. For each record init fills the texture data first, since the
 * quad is built from its default texture. After that update reads the targeter's code, passes most
 * codes on to the in-game HUD, and looks up the button's data and quad by name only when the code
 * has changed. The quads belong to the name registry; m_quads holds plain pointers to them.
 */
#include "main/ui/LUI.h"

#include <string>

#include "elem/bent/math/Vec2f.h"
#include "elem/mud/script/ConfigTable.h"
#include "elem/mud/script/LuaState.h"
#include "main/inventions/Targeter.h"
#include "main/ui/InGame_HUD.h"
#include "main/ui/IndexedUIQuad.h"
#include "main/ui/TandrelQuadData.h"
#include "platform/os/OS.h"

namespace game {

namespace {

struct ActionKey {
    int code;
    const char* key;
};

const ActionKey kActionKeys[] = {
    {ACTION_DOOR, "actionDoorTexture"},     {ACTION_DEPLOY, "actionDeployTexture"},
    {ACTION_PUSHABLE, "actionPushTexture"}, {ACTION_PICKUP, "actionPickupTexture"},
    {ACTION_TALK, "actionTalkTexture"},     {ACTION_PLATFORM, "actionOtherTexture"},
};

// Pixels either way of the anchor; anything further is off every screen.
constexpr float kMaxPixels = 4096.0f;

}  // namespace

LUI::~LUI() { uninit(); }

// Values outside 0 to 4 pass through unchanged, so origin 2 gives 0x21 while origin 18 (0x12)
// gives the same flags as origin 3.
int LUI::anchorFlags(int origin) {
    switch (origin) {
        case 0:
            return 0x00;
        case 1:
            return 0x22;
        case 2:
            return 0x21;
        case 3:
            return 0x12;
        case 4:
            return 0x03;
        default:
            return origin;
    }
}

void LUI::init() {
    // Drops the pointers only. Quads of an earlier init stay registered until a new quad takes
    // their name or uninit runs.
    m_quads.clear();
    const std::vector<std::string> names = mud::scriptRecordNames(g_LuaState, kTable);
    mud::ConfigTable ui(kTable);
    for (const std::string& name : names) {
        mud::ConfigTable element(ui, name.c_str());
        TandrelQuadData* data = TandrelQuadData::findOrCreate(name.c_str());
        const char* texture = element.getString("defaultTexture", nullptr);
        data->setDefaultTexture(texture);
        for (const ActionKey& k : kActionKeys)
            data->setActionTexture(k.code, element.getString(k.key, nullptr));
        if (texture == nullptr)
            OSReport("LUI: the element \"%s\" has no defaultTexture.\n", name.c_str());
        const float x = element.getFloat("position_x", 0.0f, -kMaxPixels, kMaxPixels);
        const float y = element.getFloat("position_y", 0.0f, -kMaxPixels, kMaxPixels);
        const float w = element.getFloat("size_x", 0.0f, 0.0f, kMaxPixels);
        const float h = element.getFloat("size_y", 0.0f, 0.0f, kMaxPixels);
        // The cast drops the fraction, so 2.9 is read as origin 2.
        const int origin = static_cast<int>(element.getFloat("origin", 0.0f, -65536.0f, 65536.0f));
        auto* quad = new IndexedUIQuad(name.c_str(), x, y, w, h, data->getDefaultTexture(),
                                       anchorFlags(origin), bent::Vec2f(1.0f, 1.0f));
        quad->setTexture(data->getDefaultTexture());
        quad->hide();
        m_quads.push_back(quad);
    }
}

// The list is cleared along with the registry because its pointers are dangling once deleteAll has
// run.
void LUI::uninit() {
    m_quads.clear();
    IndexedUIQuad::deleteAll();
}

void LUI::update() {
    const Targeter* targeter = Targeter::getGlobalTargeter();
    int code = targeter != nullptr ? targeter->actionCode : ACTION_NONE;
    if (code < 0 || code >= TandrelQuadData::kActionCodes) code = ACTION_NONE;
    // This stands before the change test, so the HUD is told the code on each update, not just on
    // a change. For the two excepted codes it is told nothing.
    if (code != ACTION_ATTACK && code != ACTION_PLATFORM)
        if (InGame_HUD* hud = InGame_HUD::getGlobalInGameHUD()) hud->setActionButton(code);
    if (code == m_lastActionCode) return;
    m_lastActionCode = code;
    applyActionTexture(code);
}

void LUI::applyActionTexture(int code) {
    TandrelQuadData* data = TandrelQuadData::find(sc_actionButton);
    IndexedUIQuad* quad = IndexedUIQuad::find(sc_actionButton);
    if (data == nullptr || quad == nullptr) return;
    // A texture of the code's own wins over the range test below, so a code above ACTION_PLATFORM
    // can still change the button if its data has one.
    if (const char* own = data->getActionTexture(code)) {
        quad->setTexture(own);
    } else if (code >= ACTION_NONE && code <= ACTION_PLATFORM) {
        quad->setTexture(data->getDefaultTexture());
    }
}

}  // namespace game
