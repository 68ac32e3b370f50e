// levelpreview LEVEL.json OUT.png [--width W]: draws the side view of a level with its predicted
// jump paths. Exit code 0 when the picture was written, 1 on a failure, 2 on bad arguments.
#include <cstdlib>
#include <iostream>
#include <string>

#include "LevelPreview.h"

int main(int argc, char** argv) {
    std::string level, out;
    int width = 1800;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--width" && i + 1 < argc) {
            width = std::atoi(argv[++i]);
        } else if (level.empty()) {
            level = a;
        } else if (out.empty()) {
            out = a;
        } else {
            level.clear();
            break;
        }
    }
    if (level.empty() || out.empty() || width < 200 || width > 16000) {
        std::cerr << "usage: levelpreview LEVEL.json OUT.png [--width W]  (W from 200 to 16000)\n";
        return 2;
    }
    PreviewResult r = RenderLevelPreview(level, out, width);
    if (!r.ok) {
        std::cerr << level << ": " << r.error << "\n";
        return 1;
    }
    std::cout << out << ": " << r.width << "x" << r.height << ", " << r.paths << " predicted paths\n";
    return 0;
}
