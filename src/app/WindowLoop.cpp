#include <iostream>

#include "app/GameApp.h"

int GameApp::RunWindowed() {
    std::cerr << "leapway: the window is not ready yet; running headless\n";
    return RunHeadless();
}
