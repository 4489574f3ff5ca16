#include "elem/rancid/frame/Rancid.h"
#include "main/shell/MainLoop.h"

int main(int argc, char** argv) {
    int status = game::startUp(argc, argv);
    if (status >= 0) return status;
    // The console runs until it is reset or switched off.
    while (!rancid::appShouldQuit()) game::mainLoopPass();
    return 0;
}
