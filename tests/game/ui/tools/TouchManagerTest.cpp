/*
 * Feeds queued pointer input to a touch manager and compares the events it raises with the
 * expected sequence. The fixture subscribes to the began, moved and ended events and logs them in
 * one list, so both order and count can be checked. Input is queued first and takes effect when a
 * frame runs. Further tests cover world positions with and without a camera, and the rule of a
 * single instance.
 */
#include "game/ui/tools/TouchManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiTestBase.h"

using namespace engine;
using GameUI::Tools::TouchManager;
using GameUI::Tools::TouchSample;
using GameUI::Tools::TouchSamplePhase;

namespace {
class TouchManagerTest : public UiTestBase {
protected:
    // The letter tells which event delivered the sample: b for began, m for moved, e for ended.
    struct Seen { char what; TouchSample s; };
    TouchManager* Make(bool withCamera) {
        Object* o = Engine::CreateObject("touch");
        auto* tm = o->AddComponent<TouchManager>();
        if (withCamera) {
            Object* c = Engine::CreateObject("uiCamera");
            auto* cam = c->AddComponent<Camera>();
            cam->orthographic = true;
            // The orthographic size is half the view height, so 10.8 units cover 720 pixels, or
            // 0.015 units a pixel.
            cam->orthographicSize = 5.4f;
            tm->touchEventCamera = cam;
        }
        // The handlers capture the fixture, so they must not be called after it is gone.
        tm->onTouchBegan.Subscribe([this](TouchSample s) { seen.push_back({'b', s}); });
        tm->onTouchMoved.Subscribe([this](TouchSample s) { seen.push_back({'m', s}); });
        tm->onTouchEnded.Subscribe([this](TouchSample s) { seen.push_back({'e', s}); });
        return tm;
    }
    std::vector<Seen> seen;
};
}  // namespace

TEST_F(TouchManagerTest, BeganHeldEndedThenNothing) {
    TouchManager* tm = Make(true);
    Input::QueuePointerDown({640, 360});  // the window's centre: world (0, 0)
    Frame();
    Frame();  // held still
    Input::QueuePointerMove({740, 360});
    Frame();
    Input::QueuePointerUp({740, 360});
    Frame();
    Frame(2);
    // One entry for each of the four frames with a touch. The release raises only the end event,
    // and the two idle frames after it add nothing.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].what, 'b');
    EXPECT_EQ(seen[0].s.phase, TouchSamplePhase::Started);
    EXPECT_EQ(seen[0].s.startScreenPosition, Vector2(640, 360));
    EXPECT_NEAR(seen[0].s.worldPosition.x, 0.0f, 1e-4f);
    EXPECT_EQ(seen[1].what, 'm');  // stationary counts as moved, with no movement
    EXPECT_EQ(seen[1].s.screenDelta, Vector2(0, 0));
    EXPECT_EQ(seen[2].what, 'm');
    EXPECT_EQ(seen[2].s.screenDelta, Vector2(100, 0));
    // 100 pixels of a 720-high window under a camera 10.8 units high.
    EXPECT_NEAR(seen[2].s.worldDelta.x, 1.5f, 1e-4f);
    EXPECT_EQ(seen[3].what, 'e');
    EXPECT_EQ(seen[3].s.screenPosition, Vector2(740, 360));  // the last positions
    EXPECT_EQ(tm->touch.phase, TouchSamplePhase::NotActive);
}

TEST_F(TouchManagerTest, ATapBeginsAndEndsOnceAndTheCameraIsGuarded) {
    LogCapture log;
    Make(false);
    // Press and release are queued before the same frame, yet both events must arrive, with no
    // move between them.
    Input::QueuePointerDown({1280, 720});
    Input::QueuePointerUp({1280, 720});
    Frame(3);
    Input::QueueTap({0, 0});
    Frame(3);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].what, 'b');
    EXPECT_EQ(seen[1].what, 'e');
    EXPECT_EQ(seen[2].what, 'b');
    EXPECT_EQ(seen[3].what, 'e');
    // Without a camera the canvas's own placement holds: the top-right corner is (9.6, 5.4).
    EXPECT_NEAR(seen[0].s.worldPosition.x, 9.6f, 1e-3f);
    EXPECT_NEAR(seen[0].s.worldPosition.y, 5.4f, 1e-3f);
    // Two touches without a camera give one message: it is not repeated per touch.
    EXPECT_EQ(log.Count("no touch camera"), 1);
}

TEST_F(TouchManagerTest, ASecondManagerRemovesItselfAndTheInstanceClearsOnDestroy) {
    TouchManager* first = Make(false);
    // A handle, because the object is destroyed during the next frame: it then tests false, where
    // a raw pointer would dangle.
    Handle<Object> other = Engine::CreateObject("second");
    other->AddComponent<TouchManager>();
    Frame();
    EXPECT_EQ(TouchManager::Instance.Get(), first);
    EXPECT_FALSE(other);
    Engine::Destroy(first->gameObject());
    Frame();
    EXPECT_FALSE(TouchManager::Instance);
}
