#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "main/ui/debug/MenuItem.h"

namespace twig {
class MetaInfoResource;
}

namespace mud {

// One folder of the level browser: subfolders by name, levels as
// (display name, resource name) pairs.
struct LevelTree {
    explicit LevelTree(const std::string& n) : name(n) {}
    ~LevelTree();
    LevelTree(const LevelTree&) = delete;
    LevelTree& operator=(const LevelTree&) = delete;

    // Files a resource name under its folders ("levels" components skipped).
    void insert(const char* resourceName);

    std::string name;
    std::map<std::string, LevelTree*> subfolders;
    std::set<std::pair<std::string, std::string>> levels;
};

// "Change level...": every level and cut scene of "levellist.res" as a
// tree of folders; a level line switches to it and closes the developer
// menu.
//
// Settled here:
// - A name that does not fit a switch record's 260-character field, or a
//   level the levels table does not have and whose file is not loaded, is
//   refused: the line says why and nothing is posted (the switch would
//   end the program).
// - The top menu is taken off its stack inside the callback; the stack
//   holds it for the length of the call.
class LevelMenu : public MenuItem {
public:
    static constexpr const char* kFileName = "levellist.res";
    static constexpr const char* kMetaName = "levellist";

    LevelMenu();
    ~LevelMenu() override;
    // The tree of a level list (null for none), for the line and for tests.
    static LevelTree* buildTree(const twig::MetaInfoResource* list);

    bool onExpandCollapse(bool expand) override;
    static void subDirCallback(MenuItem* item, void* folder);
    static void changeLevelCallback(MenuItem* item, void* resourceName);
    // The lines of a folder: subfolders, then levels.
    static void addFolderLines(MenuItem* line, LevelTree* folder);

    LevelTree* tree;
};

}  // namespace mud
