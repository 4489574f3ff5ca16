#pragma once

namespace mud {

// Checks every surface once as its file loads (sizes, encodings, image and
// palette references), so the renderer's accessors can trust it; a bad one
// is fatal. See registerLoadChecks; installing it again changes nothing.
void installSurfaceLoadHook();

}  // namespace mud
