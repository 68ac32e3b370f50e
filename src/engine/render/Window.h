#pragma once
// The game window: SDL2 with an OpenGL 3.3 core context, input turned into InputEvents, and a
// frame cap. Only the windowed program creates one.
#include <cstdint>
#include <string>

#include "engine/render/InputEvents.h"

struct SDL_Window;

namespace engine::render {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Leapway";
    bool resizable = true;
    bool hidden = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False, with a log line, when there is no display or no GL 3.3 context.
    bool Create(const WindowOptions& options = {});
    void Destroy();
    bool IsOpen() const { return window != nullptr; }

    void PollEvents(InputEvents& events);
    void Swap();
    // Text input on or off; while on, the input method's window follows Input::TextInputArea().
    void SetTextInput(bool on);
    bool TextInputOn() const { return textInput; }
    void SetTitle(const std::string& title);
    void SetSize(int width, int height);

    int Width() const;  // drawable pixels
    int Height() const;
    SDL_Window* Handle() const { return window; }

    // Sleeps (bounded) so frames start no faster than targetFps; 0 or less waits not at all.
    void WaitForFrameCap(int targetFps);

    // True when SDL video can start here (a display is reachable).
    static bool VideoAvailable();

private:
    void UpdatePointer(float windowX, float windowY, InputEvents& events) const;
    void ApplyTextInputArea();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool textInput = false;
    float areaX = 0, areaY = 0, areaW = 0, areaH = 0;  // the text input rect last given to SDL
    bool pointerDown = false;
    bool minimised = false;
    float pointerX = 0, pointerY = 0;
    int64_t touchFinger = -1;
    uint64_t lastFrame = 0;
};

}  // namespace engine::render
