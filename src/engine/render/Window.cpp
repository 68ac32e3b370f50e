/*
 * Owns one SDL window with its OpenGL 3.3 core context and condenses SDL's event queue into one
 * InputEvents per poll. Create has to succeed first; without a window, polling reports quit and
 * the size reads as zero. The engine side counts drawable pixels from the bottom left, while SDL
 * counts window points from the top left, so pointer input is converted on the way in and the text
 * input area on the way out. Pointer position, button, tracked finger and minimised state persist
 * between polls, because SDL reports changes rather than state.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace engine::render {
namespace {
// Upper limit in bytes, not characters, for what one paste adds to the frame's text.
constexpr size_t kMaxPasteBytes = 4096;
}

Window::~Window() { Destroy(); }

// Checks the environment first, then starts SDL video as a trial. SDL counts subsystem starts, so
// the matching quit does not shut down video that was already running.
bool Window::VideoAvailable() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// Any earlier window is closed first, so this can be called again. Each failure path undoes the
// steps before it, leaving no window and no extra subsystem start behind.
bool Window::Create(const WindowOptions& o) {
    Destroy();
    // Touch is read as touch; without this SDL would send every tap a second time as a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Keeps a fullscreen window from minimising itself when it loses focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: SDL video failed to start: ") + SDL_GetError());
        return false;
    }
    // GL attributes take effect when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // A width or height of zero or less falls back to 1280 or 720, each on its own.
    int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        Log::Error(std::string("Window: could not open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    // Turns vertical sync off, so a swap does not wait for the display and WaitForFrameCap sets
    // the pace.
    SDL_GL_SetSwapInterval(0);
    // SDL may begin with text input switched on; stopping it here makes SDL agree with the
    // textInput flag, which SetTextInput relies on to skip needless calls.
    SDL_StopTextInput();
    textInput = false;
    Log::Info(std::string("Window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
              " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    // Starts the frame cadence now, so the first capped wait is not measured from an old time.
    lastFrame = SDL_GetPerformanceCounter();
    return true;
}

// Harmless to call twice: a null window means there is nothing to release. The context goes before
// the window it was made for, and the quit balances the start in Create.
void Window::Destroy() {
    if (!window) return;
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Measured in drawable pixels, which exceed the window's points on high-density screens.
int Window::Width() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return h;
}

void Window::Swap() {
    if (window) SDL_GL_SwapWindow(window);
}

// SDL is told only when the state changes, but the area is refreshed on each call with on set, so
// it can follow a field that moves while being edited.
void Window::SetTextInput(bool on) {
    if (on != textInput) {
        textInput = on;
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    if (on) ApplyTextInputArea();
}

void Window::ApplyTextInputArea() {
    const Input::Area& a = Input::TextInputArea();
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!window || !(a.w > 0) || !(a.h > 0)) return;
    if (a.x == areaX && a.y == areaY && a.w == areaW && a.h == areaH) return;
    areaX = a.x, areaY = a.y, areaW = a.w, areaH = a.h;
    // Drawable pixels from the bottom-left to window points from the top-left.
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    float sx = dw > 0 ? float(ww) / float(dw) : 1.0f, sy = dh > 0 ? float(wh) / float(dh) : 1.0f;
    // The area's top edge is y plus h from the bottom, so both are subtracted from the height.
    // With a drawable of 1600x1200 on an 800x600 window, an area at 200,100 sized 400x40 becomes
    // 100,530 sized 200x20. Sides are kept at 1 or more so that rounding down cannot empty the
    // rectangle.
    SDL_Rect r{int(a.x * sx), int((float(dh) - a.y - a.h) * sy), std::max(int(a.w * sx), 1),
               std::max(int(a.h * sy), 1)};
    SDL_SetTextInputRect(&r);
}

void Window::SetTitle(const std::string& title) {
    if (window) SDL_SetWindowTitle(window, title.c_str());
}

void Window::SetSize(int width, int height) {
    if (window && width > 0 && height > 0) SDL_SetWindowSize(window, width, height);
}

// Relies on e.width and e.height already holding the drawable size. On an 800x600 window with a
// 1600x1200 drawable, a click at 100,50 becomes 200,1100.
void Window::UpdatePointer(float windowX, float windowY, InputEvents& e) const {
    // Window coordinates are points; drawable pixels differ on high-density screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    float sx = ww > 0 ? float(e.width) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(e.height) / float(wh) : 1.0f;
    e.pointerX = windowX * sx;
    e.pointerY = float(e.height) - windowY * sy;
}

void Window::PollEvents(InputEvents& e) {
    e = InputEvents{};
    // Starts from the last known position, so a poll without pointer events does not make the
    // pointer jump to the origin.
    e.pointerX = pointerX;
    e.pointerY = pointerY;
    if (!window) {
        e.quit = true;
        return;
    }
    // Must come before the loop, since the mouse and finger conversions below read this size.
    SDL_GL_GetDrawableSize(window, &e.width, &e.height);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                e.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // Paused and resumed mark transitions: the flag is raised only if the
                        // stored state changes, so repeated window events do not report it twice.
                        if (!minimised) e.paused = true;
                        minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimised) e.resumed = true;
                        minimised = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SDL_GL_GetDrawableSize(window, &e.width, &e.height);
                        e.resized = true;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        e.quit = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes out of touches are dropped, as the finger cases
                // handle those; other buttons do not move or press the pointer.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                UpdatePointer(float(ev.button.x), float(ev.button.y), e);
                e.pointerPressed = true;
                pointerDown = true;
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                UpdatePointer(float(ev.button.x), float(ev.button.y), e);
                e.pointerReleased = true;
                pointerDown = false;
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                UpdatePointer(float(ev.motion.x), float(ev.motion.y), e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // The first finger down is the primary pointer until it lifts.
                if (ev.type == SDL_FINGERDOWN && touchFinger < 0) touchFinger = int64_t(ev.tfinger.fingerId);
                // Further fingers are ignored. When the first one lifts, a finger still resting on
                // the screen does not take over; a new touch has to begin.
                if (int64_t(ev.tfinger.fingerId) != touchFinger) break;
                // Finger positions run from 0 to 1 across the window, y downwards, so they scale
                // straight to drawable pixels: y 0.25 at a height of 800 gives 600.
                e.pointerX = ev.tfinger.x * float(e.width);
                e.pointerY = (1.0f - ev.tfinger.y) * float(e.height);
                if (ev.type == SDL_FINGERDOWN) {
                    e.pointerPressed = true;
                    pointerDown = true;
                } else if (ev.type == SDL_FINGERUP) {
                    e.pointerReleased = true;
                    pointerDown = false;
                    touchFinger = -1;
                }
                break;
            }
            case SDL_KEYDOWN:
                switch (ev.key.keysym.sym) {
                    case SDLK_l:
                        // Holding the key counts once. Backspace, return and escape have no such
                        // check, so key repeat keeps triggering them.
                        if (!ev.key.repeat) e.keyL = true;
                        break;
                    case SDLK_BACKSPACE:
                        e.backspace = true;
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        e.returnKey = true;
                        break;
                    case SDLK_ESCAPE:
                        e.escape = true;
                        break;
                    case SDLK_SPACE:
                        if (!ev.key.repeat) e.space = true;
                        break;
                    case SDLK_v:
                        if (textInput && (ev.key.keysym.mod & KMOD_CTRL) && SDL_HasClipboardText()) {
                            if (char* clip = SDL_GetClipboardText()) {
                                // A field keeps a few dozen characters; a huge clipboard is not carried whole.
                                std::string pasted(clip, strnlen(clip, kMaxPasteBytes));
                                // SDL allocates the clipboard text for the caller, so it is
                                // released once the copy exists.
                                SDL_free(clip);
                                e.text += pasted;
                            }
                        }
                        break;
                    default:
                        break;
                }
                break;
            case SDL_TEXTINPUT:
                if (!textInput) break;
                // Appended rather than assigned, because several commits and a paste can arrive
                // within one poll.
                e.text += ev.text.text;
                // A commit ends the composition it replaces.
                e.compositionChanged = true;
                e.composition.clear();
                e.compositionCursor = 0;
                break;
            case SDL_TEXTEDITING:
                if (!textInput) break;
                e.compositionChanged = true;
                // Each editing event carries the current composition, so the newest replaces the
                // previous one; an empty string means the composition has ended.
                e.composition = ev.edit.text;
                e.compositionCursor = ev.edit.start;
                break;
            default:
                break;
        }
    }
    // Taken after the queue is drained. A quick tap within one poll therefore shows both pressed
    // and released, with held false.
    e.pointerHeld = pointerDown;
    pointerX = e.pointerX;
    pointerY = e.pointerY;
}

// Waits until one period after the previous frame's mark. The mark then moves to the due time, not
// the actual time, so small delays do not add up; a frame more than a whole period late restarts
// the cadence from now.
void Window::WaitForFrameCap(int targetFps) {
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (targetFps <= 0 || freq == 0) {
        // Without a cap the mark still moves, so switching a cap on later does not start from an
        // old time.
        lastFrame = now;
        return;
    }
    uint64_t period = freq / uint64_t(targetFps);
    uint64_t due = lastFrame + period;
    if (now < due) {
        // Sleep most of the wait, then spin the last millisecond for an even cadence; never more
        // than a tenth of a second whatever the clock says.
        double remainingMs = double(due - now) * 1000.0 / double(freq);
        // Sleeps for 1 ms less than the remainder because SDL_Delay can overshoot: with 10 ms left
        // it asks for 9. Waits of 1.5 ms or less go straight to the spin.
        if (remainingMs > 1.5) SDL_Delay(Uint32(std::min(remainingMs - 1.0, 100.0)));
        // Bounds the spin to 2 ms after the sleep, even if the due time is still ahead.
        uint64_t spinLimit = SDL_GetPerformanceCounter() + freq / 500;
        while (SDL_GetPerformanceCounter() < std::min(due, spinLimit)) {
        }
        now = SDL_GetPerformanceCounter();
    }
    // Keep the cadence, but do not try to catch up after a long frame.
    lastFrame = now > due + period ? now : due;
}

}  // namespace engine::render
