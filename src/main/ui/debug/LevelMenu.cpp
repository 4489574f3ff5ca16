/*
 * Reads a level list into a tree of folders and shows it as lines that open in place. The tree is
 * built once in the constructor; lines are made and dropped as folders open and close, and point
 * into its strings. Choosing a level checks the name, posts a switch request through the sim's
 * signals, stops the music and takes the menu off its stack.
 */
#include "main/ui/debug/LevelMenu.h"

#include <cstring>

#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/DynamicMusic.h"
#include "elem/mud/world/LevelSwitchRequest.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimSignals.h"
#include "elem/resdata/MetaInfoResource.h"
#include "elem/resdata/ResourceTypeInfo.h"
#include "main/services/LevelEntry.h"
#include "main/ui/debug/Menu.h"
#include "main/ui/debug/MenuStack.h"
#include "platform/os/OS.h"

namespace mud {

namespace {

constexpr const char* kTitle = "Change level...";
constexpr const char* kScenes = "movies/scenes/";

// A folder line; its folder lives in the tree of the "Change level..." line.
class FolderLine : public MenuItem {
public:
    explicit FolderLine(LevelTree* f) : folder(f) {
        setText("+%s", f->name.c_str());
        colourIndex = 1;
        // Keeps the folder colour when the highlight leaves; a closed folder has no child lines
        // and would otherwise turn to the leaf colour.
        fixedColour = 1;
        setSelectCallback(LevelMenu::subDirCallback, f);
    }
    LevelTree* folder;
};

}  // namespace

LevelTree::~LevelTree() {
    for (auto& s : subfolders) delete s.second;
}

// Walks down one folder per path part, making those not there yet. "levels/ice/cave" skips
// "levels", goes into "ice" and files the pair ("cave", "levels/ice/cave").
void LevelTree::insert(const char* resourceName) {
    LevelTree* at = this;
    const char* p = resourceName;
    for (const char* slash = std::strchr(p, '/'); slash != nullptr; slash = std::strchr(p, '/')) {
        std::string part(p, static_cast<size_t>(slash - p));
        p = slash + 1;
        if (part == "levels") continue;
        LevelTree*& sub = at->subfolders[part];
        if (sub == nullptr) sub = new LevelTree(part);
        at = sub;
    }
    at->levels.insert(std::make_pair(std::string(p), std::string(resourceName)));
}

LevelTree* LevelMenu::buildTree(const twig::MetaInfoResource* list) {
    if (list == nullptr) return nullptr;
    auto* root = new LevelTree("levels");
    const uint32_t levl = twig::makeTag('l', 'e', 'v', 'l');
    for (const auto* e = list->findResource(levl, nullptr); e != nullptr;
         e = list->findResource(levl, e))
        root->insert(e->getName());
    return root;
}

LevelMenu::LevelMenu() : MenuItem(kTitle), tree(nullptr) {
    setSelectCallback(subMenuCallback, nullptr);
    dbgLoadResourceFile(kFileName);
    tree = buildTree(findResource<twig::MetaInfoResource>(kMetaName));
}

LevelMenu::~LevelMenu() {
    // Lines hold raw pointers into the tree, so they are detached before it is deleted.
    clearChildren();
    delete tree;
}

void LevelMenu::addFolderLines(MenuItem* line, LevelTree* folder) {
    for (auto& s : folder->subfolders) line->addChild(new FolderLine(s.second));
    for (const auto& l : folder->levels) {
        MenuItem* item = line->lineItem("%s", l.first.c_str());
        item->setSelectCallback(changeLevelCallback, const_cast<char*>(l.second.c_str()));
    }
}

bool LevelMenu::onExpandCollapse(bool expand) {
    clearChildren();
    if (!expand) {
        setText("%s", kTitle);
        return false;
    }
    if (tree == nullptr) {
        lineItem("Couldn't get level list resource.");
        return true;
    }
    addFolderLines(this, tree);
    return true;
}

void LevelMenu::subDirCallback(MenuItem* item, void* folder) {
    auto* f = static_cast<LevelTree*>(folder);
    // Having child lines is what marks a folder as open. insert() leaves no folder below the root
    // empty, so an opened one has at least one line.
    if (!item->children.empty()) {
        item->setText("+%s", f->name.c_str());
        item->clearChildren();
    } else {
        addFolderLines(item, f);
        item->setText("-%s", f->name.c_str());
    }
}

void LevelMenu::changeLevelCallback(MenuItem* item, void* resourceName) {
    static LevelSwitchRequest s_switch;
    const char* name = static_cast<const char*>(resourceName);
    // A name of exactly kNameSize characters is refused too, as strcpy also writes the ending
    // zero.
    if (name == nullptr || std::strlen(name) >= LevelSwitchRequest::kNameSize) {
        OSReport("Level menu: the name %.60s... is too long for a level switch.\n",
                 name != nullptr ? name : "");
        item->setText("Name too long");
        return;
    }
    const bool scene = std::strncmp(name, kScenes, std::strlen(kScenes)) == 0;
    // Cut scenes are known by their path prefix and skip the levels table.
    if (!scene && !game::hasLevelEntry(name)) {
        OSReport("Level menu: the levels table has no level \"%s\".\n", name);
        item->setText("%.80s: no such level", name);
        return;
    }
    if (g_sim == nullptr || g_sim->signals == nullptr) return;
    // The record is static because the signals keep its address after this returns. Clearing it
    // drops the name an earlier request may have left in the other field.
    std::memset(&s_switch, 0, sizeof s_switch);
    std::strcpy(scene ? s_switch.cutScene : s_switch.levelName, name);
    g_sim->signals->pendingLevelSwitch = &s_switch;
    DynamicMusic::stopMusic(0.0f);
    if (Menu* top = item->getTopMenu()) top->stack->removeMenu(top);
}

}  // namespace mud
