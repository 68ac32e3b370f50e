#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "RenderTestSupport.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/InputBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine::render;

namespace {

class RenderWindow : public ::testing::Test {
protected:
    void SetUp() override {
        RENDER_SKIP_WITHOUT_DISPLAY();
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        ASSERT_TRUE(window.Create(o));
        InputEvents drain;
        window.PollEvents(drain);
    }
    InputEvents Poll() {
        InputEvents e;
        window.PollEvents(e);
        return e;
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return e;
    }
    static SDL_Event Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        return e;
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    Window window;
};

}  // namespace

TEST_F(RenderWindow, PointerIsMeasuredFromTheBottomLeftAndTouchCounts) {
    EXPECT_EQ(window.Width(), 640);
    EXPECT_EQ(window.Height(), 360);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
    InputEvents e = Poll();
    EXPECT_TRUE(e.pointerPressed);
    EXPECT_TRUE(e.pointerHeld);
    EXPECT_FALSE(e.pointerReleased);
    EXPECT_FLOAT_EQ(e.pointerX, 100);
    EXPECT_FLOAT_EQ(e.pointerY, 300);
    // Pressed is for one frame; held lasts until release.
    e = Poll();
    EXPECT_FALSE(e.pointerPressed);
    EXPECT_TRUE(e.pointerHeld);
    EXPECT_FLOAT_EQ(e.pointerY, 300);
    Push(Mouse(SDL_MOUSEBUTTONUP, 110, 70));
    e = Poll();
    EXPECT_TRUE(e.pointerReleased);
    EXPECT_FALSE(e.pointerHeld);

    // The first finger is the pointer; a second finger down meanwhile is ignored.
    Push(Finger(SDL_FINGERDOWN, 5, 0.25f, 0.75f));
    Push(Finger(SDL_FINGERDOWN, 6, 0.9f, 0.1f));
    e = Poll();
    EXPECT_TRUE(e.pointerPressed);
    EXPECT_FLOAT_EQ(e.pointerX, 160);
    EXPECT_FLOAT_EQ(e.pointerY, 90);
    Push(Finger(SDL_FINGERUP, 6, 0.9f, 0.1f));
    e = Poll();
    EXPECT_FALSE(e.pointerReleased);
    EXPECT_TRUE(e.pointerHeld);
    Push(Finger(SDL_FINGERUP, 5, 0.25f, 0.75f));
    EXPECT_TRUE(Poll().pointerReleased);
}

TEST_F(RenderWindow, KeysTextPauseAndQuit) {
    Push(Key(SDLK_l));
    Push(Key(SDLK_BACKSPACE));
    Push(Key(SDLK_RETURN));
    Push(Text("x"));  // text input is off by default: ignored
    InputEvents e = Poll();
    EXPECT_TRUE(e.keyL);
    EXPECT_TRUE(e.backspace);
    EXPECT_TRUE(e.returnKey);
    EXPECT_EQ(e.text, "");
    window.SetTextInput(true);
    Push(Text("Жё"));
    Push(Text("你"));
    e = Poll();
    EXPECT_FALSE(e.keyL);
    EXPECT_EQ(e.text, "Жё你");
    window.SetTextInput(false);

    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    e = Poll();
    EXPECT_TRUE(e.paused);
    EXPECT_FALSE(e.resumed);
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    e = Poll();
    EXPECT_TRUE(e.resumed);
    // A restore without a minimise first is no resume.
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(Poll().resumed);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(Poll().quit);
}

// The input method's composition and Ctrl+V reach a field's input only while text input is on.
TEST_F(RenderWindow, CompositionAndPasteWhileTextInputIsOn) {
    auto editing = [](const char* utf8, int cursor) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
        e.edit.start = cursor;
        return e;
    };
    SDL_Event paste = Key(SDLK_v);
    paste.key.keysym.mod = KMOD_LCTRL;
    ASSERT_EQ(SDL_SetClipboardText("Ava\nBo"), 0);
    Push(editing("ni", 2));
    Push(paste);
    InputEvents e = Poll();
    EXPECT_FALSE(e.compositionChanged);
    EXPECT_EQ(e.text, "");

    window.SetTextInput(true);
    Push(editing("ni", 2));
    e = Poll();
    EXPECT_TRUE(e.compositionChanged);
    EXPECT_EQ(e.composition, "ni");
    EXPECT_EQ(e.compositionCursor, 2);
    // A commit ends the composition, even without the input method's empty update after it.
    Push(editing("你好", 2));
    Push(Text("你好"));
    e = Poll();
    EXPECT_EQ(e.text, "你好");
    EXPECT_TRUE(e.compositionChanged);
    EXPECT_EQ(e.composition, "");
    Push(paste);
    e = Poll();
    EXPECT_EQ(e.text, "Ava\nBo") << "the field strips the line break";
    engine::Input::Reset();
    InputBridge::Feed(e);
    engine::Input::Sample();
    EXPECT_EQ(engine::Input::inputString(), "Ava\nBo");
    engine::Input::Reset();
    window.SetTextInput(false);
}

TEST_F(RenderWindow, FrameCapHoldsTheRateAndNeverStallsLong) {
    // The cadence starts now: a capped call that came a little late would carry on the cadence of the
    // window's earlier frames and make the first wait short.
    window.WaitForFrameCap(0);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) window.WaitForFrameCap(60);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(ms, 6 * 1000.0 / 60 - 4);
    EXPECT_LT(ms, 6 * 1000.0 / 60 + 400);  // generous: CI machines are shared
    // No cap, and a frame that ran long, do not wait.
    window.WaitForFrameCap(0);
    SDL_Delay(40);
    start = std::chrono::steady_clock::now();
    window.WaitForFrameCap(60);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(ms, 12);  // the long frame already used up the cap's time
}

namespace {
// Stands in for the racer: it reads the press in its update, as the racer's jump does.
class PressReader : public engine::Component {
public:
    int presses = 0;
    engine::Vector2 at;
    void Update() override {
        if (engine::Input::GetMouseButtonDown(0)) {
            ++presses;
            at = engine::Input::mousePosition();
        }
    }
};
}  // namespace

// A click on a button presses the button, and the game still sees the press that frame (the player
// jumps on every tap, over the screen's buttons too); a click that is down and up within one poll
// counts.
TEST_F(RenderWindow, ClickReachesTheUiAndTheGameAlike) {
    engine::Engine::Reset();
    engine::Input::Reset();
    engine::ui::UiSystem::EnsureInstalled();
    engine::Screen::width = window.Width();
    engine::Screen::height = window.Height();
    engine::Object* canvas = engine::Engine::CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::Object* button = engine::Engine::CreateObject("Button", canvas);
    button->AddComponent<engine::ui::RectTransform>()->sizeDelta = {400, 300};
    button->AddComponent<engine::ui::Image>();
    int clicks = 0;
    button->AddComponent<engine::ui::Button>()->AddListener([&clicks] { ++clicks; });
    auto* reader = engine::Engine::CreateObject("Racer")->AddComponent<PressReader>();
    auto frame = [this] {
        engine::render::InputBridge::Feed(Poll());
        engine::Engine::RunFrame(1.0f / 60);
    };
    frame();

    // Down and up in one poll, in the middle of the 640x360 window (on the button).
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 320, 180));
    Push(Mouse(SDL_MOUSEBUTTONUP, 320, 180));
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(reader->presses, 1);
    EXPECT_FLOAT_EQ(reader->at.y, 180);
    frame();
    EXPECT_EQ(reader->presses, 1) << "a press counts on one frame only";

    // Off the button, low on the screen: only the game sees it, measured from the bottom.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 40, 330));
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(reader->presses, 2);
    EXPECT_FLOAT_EQ(reader->at.x, 40);
    EXPECT_FLOAT_EQ(reader->at.y, 30);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    // Released, then pressed again before the next poll: held, and a new press.
    Push(Mouse(SDL_MOUSEBUTTONUP, 40, 330));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 330));
    frame();
    EXPECT_EQ(reader->presses, 3);
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    engine::Engine::Reset();
    engine::Input::Reset();
}
