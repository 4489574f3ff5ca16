#pragma once

namespace bent {

// Starts the disc, the audio interface and the video interface; called once
// before anything else touches the hardware. The arguments are not used.
void initHardware(int* argc, char*** argv);
// Waits for the vertical retrace and runs the system scheduler one frame,
// so the system tasks keep running while a loop waits for something.
void waitForNextFrame();

}  // namespace bent
