#pragma once

#include "elem/bent/data/FString.h"

// The frames drawn while the game thread waits in a blocking load. Each
// call draws one whole frame and tests the reset button.

// The loading text of the current language.
void getLoadingMessage(bent::FString<256>& message);
// One frame with the loading text only; the argument is not used.
void loadingLevelProgressTextOnly(bool loading);
// One frame with the loading text and the loading eye; the argument is not
// used. The eye's graph is made on the first frame that finds its resource,
// which stays loaded from then on; without it (or its four nodes) the eye is
// left out.
void loadingLevelProgress(bool loading);
