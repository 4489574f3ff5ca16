/*
 * Defines the start log and update counter shared by all ProbeLevels; LevelTest::SetUp clears
 * both.
 */
#include "LevelTestSupport.h"

std::vector<ProbeLevel::Start> ProbeLevel::s_started;
int ProbeLevel::s_updates = 0;
