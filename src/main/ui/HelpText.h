#pragma once

// The script table helptext, and what the levels ask of the main text
// manager (the simulation's help-text manager).
//
//   helptext.levelName   the level whose entries helptext.level holds
//   helptext.loadLevel   fills helptext.level when a level loads
//   helptext.level.X     an entry of the current level
//   helptext.generic.X   an entry valid in every level
//
// An entry is a table (its keys are the text widget's); "gc_X" in the same
// table replaces X. The first found of level.gc_X, level.X, generic.gc_X,
// generic.X is the entry; a name with '.' is a path of sub-tables.
namespace mud {
class ConfigTable;
}

namespace game {

class TextManager;

// Points table at the entry of name; false, the table then undefined, when
// there is none. A "gc_" name too long for its buffer finds no "gc_" entry.
bool findHelpTextTable(mud::ConfigTable& table, const char* name);
// The entry's "text", or null when there is no entry or it has no text.
const char* findHelpText(const char* name);

// The simulation's help-text manager, or null.
TextManager* getMainTextManager();
bool helpTextWantsGamePaused();
bool helpTextWantsControllerPaused();
// Deletes every message of the main manager at once.
void disableAllHelpTexts();

}  // namespace game
