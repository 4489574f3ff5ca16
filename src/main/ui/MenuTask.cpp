/*
 * Keeps the caller's name pointer, so that string must outlive the menu.
 */
#include "main/ui/MenuTask.h"

namespace game {

MenuTask::MenuTask(bent::Scheduler* on, const char* name)
    : bent::Task(on, 0), m_name(name != nullptr ? name : "") {}

MenuTask::~MenuTask() = default;

}  // namespace game
