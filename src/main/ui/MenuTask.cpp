#include "main/ui/MenuTask.h"

namespace game {

MenuTask::MenuTask(bent::Scheduler* scheduler, const char* name)
    : bent::Task(scheduler, 0), m_name(name != nullptr ? name : "") {}

MenuTask::~MenuTask() = default;

}  // namespace game
