#pragma once

#include "elem/bent/data/FString.h"

// The frames drawn while the game thread waits in a blocking load. Each
// call draws one whole frame and tests the reset button.

// The loading text of the current language.
void getLoadingMessage(bent::FString<256>& message);
// One frame with the loading text only; the argument is not used.
void loadingLevelProgressTextOnly(bool loading);
// One frame with the loading text and the loading eye; the argument is not
// used. The eye's graph is made on the first frame that finds its resource
// (and the simulation), on the system scheduler, and lives from then on;
// without it (or its four nodes) the eye is left out.
//
// Settled here: each eye node ("outer_eye", "white", "pupil", "eye_ball")
// is a transform whose only child is a platform node carrying one mesh
// record; its first level of detail's render mesh is the primitive drawn,
// the texture is slot 0 of that mesh's material (by name), and the world
// matrix is the transform's. They are drawn back to front (white, eye_ball,
// pupil, outer_eye), blended by their textures' alpha.
void loadingLevelProgress(bool loading);
