#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
std::vector<std::string> calls;

// Records every callback it receives as "name:Callback".
class Recorder : public Component {
public:
    std::string tag = "r";
    bool destroySelfInAwake = false;
    Handle<Recorder> partner;
    Handle<Object> target;
    template <class V>
    void Fields(V& v) {
        v("tag", tag);
        v("destroySelfInAwake", destroySelfInAwake);
        v("partner", partner);
        v("target", target);
    }
    void Awake() override {
        calls.push_back(tag + ":Awake");
        if (destroySelfInAwake) Engine::Destroy(gameObject());
    }
    void OnEnable() override { calls.push_back(tag + ":OnEnable"); }
    void Start() override { calls.push_back(tag + ":Start"); }
    void Update() override { calls.push_back(tag + ":Update"); }
    void FixedUpdate() override { calls.push_back(tag + ":FixedUpdate"); }
    void LateUpdate() override { calls.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ":OnDestroy"); }
};
REGISTER_COMPONENT(Recorder);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        calls.clear();
    }
    void TearDown() override { Engine::Reset(); }
    static void Frame() { Engine::RunFrame(1.0f / 60); }
    static int Count(const std::string& c) { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }
    static std::vector<std::string> Load(const std::string& json, std::vector<std::string>* errorsOut = nullptr) {
        std::vector<std::string> errors;
        Scene::LoadJson(Json::parse(json), "test.json", nullptr, errors);
        if (errorsOut) *errorsOut = errors;
        return errors;
    }
};
}  // namespace

TEST_F(EngineTest, LifecyclePhasesRunInFrameOrder) {
    auto* o = Engine::CreateObject("a");
    auto* r = o->AddComponent<Recorder>();
    r->tag = "a";
    // Awake and OnEnable ran inside AddComponent (tag was still the default).
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    calls.clear();
    Frame();  // 1/60 s: no fixed step yet (0.0167 < 0.02)
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    calls.clear();
    Frame();  // accumulates to 0.033: one fixed step before the updates
    EXPECT_EQ(calls, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    calls.clear();
    Engine::Destroy(o);  // outside a frame: at once
    EXPECT_EQ(calls, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
}

TEST_F(EngineTest, DestroyDuringAwakeAndInactiveStart) {
    // A component that destroys its object in Awake gets nothing more; an inactive object is not
    // woken or started until first active.
    auto errors = Load(R"({"objects":[
        {"id":"dup","components":[{"type":"Recorder","tag":"dup","destroySelfInAwake":true}]},
        {"id":"off","active":false,"components":[{"type":"Recorder","tag":"off"}]}
    ]})");
    ASSERT_TRUE(errors.empty());
    Frame();
    Frame();
    EXPECT_EQ(Count("dup:Awake"), 1);
    EXPECT_EQ(Count("dup:OnEnable"), 0);
    EXPECT_EQ(Count("dup:Start"), 0);
    EXPECT_EQ(Count("dup:Update"), 0);
    EXPECT_EQ(Count("off:Awake"), 0);
    Object* off = Engine::RootObjects().back();
    off->SetActive(true);
    EXPECT_EQ(Count("off:Awake"), 1);
    EXPECT_EQ(Count("off:OnEnable"), 1);
    EXPECT_EQ(Count("off:Start"), 0);  // start waits for the next frame's start phase
    Frame();
    EXPECT_EQ(Count("off:Start"), 1);
    off->SetActive(false);
    EXPECT_EQ(Count("off:OnDisable"), 1);
    Frame();
    EXPECT_EQ(Count("off:Update"), 1);
}

TEST_F(EngineTest, DestroyIsDeferredInsideAFrame) {
    auto* o = Engine::CreateObject("a");
    auto* r = o->AddComponent<Recorder>();
    Handle<Recorder> h(r);
    class Killer : public Component {
    public:
        Object* victim = nullptr;
        void Update() override {
            Engine::Destroy(victim);
            alive = victim->GetComponent<Recorder>() == nullptr;  // marked, memory still there
        }
        bool alive = false;
    };
    auto* k = Engine::CreateObject("k")->AddComponent<Killer>();
    k->victim = o;
    Frame();
    EXPECT_FALSE(h);
    EXPECT_EQ(Count("r:OnDestroy"), 1);
}

namespace {
Routine Steps(std::vector<std::string>* log) {
    log->push_back("first");
    co_await NextFrame{};
    log->push_back("next");
    co_await Seconds{0.1f};
    log->push_back("seconds");
    co_await EndOfFrame{};
    log->push_back("eof");
}
Routine Inner(std::vector<std::string>* log) {
    log->push_back("inner1");
    co_await NextFrame{};
    log->push_back("inner2");
}
Routine Outer(std::vector<std::string>* log) {
    co_await Inner(log);
    log->push_back("outer");
}
}  // namespace

TEST_F(EngineTest, RoutineSemantics) {
    auto* o = Engine::CreateObject("a");
    auto* c = o->AddComponent<Recorder>();
    std::vector<std::string> log;
    c->StartRoutine(Steps(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));  // first step inside the call
    Frame();
    EXPECT_EQ(log.back(), "next");
    for (int i = 0; i < 5; ++i) Frame();  // 0.083 s
    EXPECT_EQ(log.back(), "next");
    Frame();
    Frame();  // 0.1 s passed: seconds and then end of the same frame
    EXPECT_EQ(log, (std::vector<std::string>{"first", "next", "seconds", "eof"}));

    std::vector<std::string> nested;
    c->StartRoutine(Outer(&nested));
    EXPECT_EQ(nested, (std::vector<std::string>{"inner1"}));
    Frame();
    EXPECT_EQ(nested, (std::vector<std::string>{"inner1", "inner2", "outer"}));

    // Time scale 0 holds scaled waits; Until is first tested on the next frame.
    std::vector<std::string> paused;
    Time::timeScale = 0;
    c->StartRoutine([](std::vector<std::string>* l) -> Routine {
        co_await Seconds{0.01f};
        l->push_back("late");
    }(&paused));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(paused.empty());
    Time::timeScale = 1;
    int tests = 0;
    c->StartRoutine([](int* t) -> Routine { co_await Until{[t] { ++*t; return true; }}; }(&tests));
    EXPECT_EQ(tests, 0);
    Frame();
    EXPECT_EQ(tests, 1);
}

// A temporary closure that owns something would be destroyed twice by the compiler: refused.
template <class T>
concept AwaitableAsTemporary = requires { Until{std::declval<T>()}; };

TEST_F(EngineTest, UntilRefusesOwningTemporariesAndCopiesNamedPredicates) {
    int n = 0;
    auto plain = [&n] { return n > 0; };
    auto owning = [s = std::string("owns a heap buffer, not a small string")] { return s.empty(); };
    static_assert(AwaitableAsTemporary<decltype(plain)>);
    static_assert(AwaitableAsTemporary<Handle<Object>>);
    static_assert(!AwaitableAsTemporary<decltype(owning)>);
    static_assert(!AwaitableAsTemporary<std::function<bool()>>);
    static_assert(AwaitableAsTemporary<decltype(owning)&>);
    static_assert(std::is_trivially_destructible_v<decltype(Until{owning})>);

    // A named predicate that owns a string and a shared_ptr, waited on to the end and dropped mid-wait.
    auto counter = std::make_shared<int>(0);
    auto waiter = [](std::shared_ptr<int> count, bool* release) -> Routine {
        auto pred = [count, text = std::string(64, 'x'), release] { return *release && text.size() == 64; };
        co_await Until{pred};
        ++*count;
    };
    for (bool dropMidWait : {false, true}) {
        SCOPED_TRACE(dropMidWait ? "dropped mid-wait" : "completed");
        auto* o = Engine::CreateObject("waiter");
        bool release = false;
        o->AddComponent<Recorder>()->StartRoutine(waiter(counter, &release));
        EXPECT_GT(counter.use_count(), 1);
        Frame();
        if (dropMidWait) {
            Engine::Destroy(o);
        } else {
            release = true;
        }
        Frame();
        Frame();
        EXPECT_EQ(counter.use_count(), 1);  // every copy destroyed exactly once
        if (!dropMidWait) Engine::Destroy(o);
    }
    EXPECT_EQ(*counter, 1);
}

TEST_F(EngineTest, FrameClockNeverRunsAheadOfTheFixedClock) {
    // Long frames (a stall, a debugger) and fast time: Update's clock may lead the fixed clock by less
    // than one step, and a FixedUpdate never reads an earlier time than the Update before it.
    struct Clocks : Component {
        float lastUpdate = -1, worstLead = 0;
        bool wentBack = false;
        void FixedUpdate() override {
            if (Time::time < lastUpdate) wentBack = true;
        }
        void Update() override {
            lastUpdate = Time::time;
            worstLead = std::max(worstLead, Time::time - Time::fixedTime);
        }
    };
    for (float scale : {1.0f, 3.0f}) {
        Engine::Reset();
        Time::timeScale = scale;
        auto* clocks = Engine::CreateObject("clocks")->AddComponent<Clocks>();
        for (float dt : {1.0f / 60, 0.05f, 0.2f, 0.3333f, 1.0f, 1.0f / 60, 0.5f, 1.0f / 60, 1.0f / 60}) Engine::RunFrame(dt);
        SCOPED_TRACE(scale);
        EXPECT_FALSE(clocks->wentBack);
        EXPECT_LT(clocks->worstLead, Time::fixedDeltaTime);
        EXPECT_GE(Time::time, Time::fixedTime);
    }
}

TEST_F(EngineTest, ClocksStayTogetherAfterHoursOfPlay) {
    // Two hours into a session, ten more minutes of 60 Hz frames: the frame clock and the fixed clock
    // both advance by the time played and stay within one fixed step of each other, so a wait begun in
    // a fixed step (a ride timed from a trigger) ends when it should. (Summed in float, they drifted
    // 2.9 s apart over these ten minutes.)
    Time::time = Time::fixedTime = Time::unscaledTime = Time::timeSinceLevelLoad = 7200.0f;
    const int frames = 60 * 600;
    for (int i = 0; i < frames; ++i) Engine::RunFrame(1.0f / 60);
    EXPECT_NEAR(Time::time, 7800.0f, 0.01f);
    EXPECT_NEAR(Time::unscaledTime, 7800.0f, 0.01f);
    EXPECT_NEAR(Time::timeSinceLevelLoad, 7800.0f, 0.01f);
    EXPECT_NEAR(Time::time - Time::fixedTime, 0.0f, Time::fixedDeltaTime);
}

TEST_F(EngineTest, DestroyTreatsEveryObjectItMarked) {
    // A child moved out of a tree whose destroy is pending goes with it: callbacks, handle, lists.
    auto* root = Engine::CreateObject("root");
    auto* child = Engine::CreateObject("child", root);
    auto* grandchild = Engine::CreateObject("grandchild", child);
    auto* other = Engine::CreateObject("other");
    for (Object* o : {root, child, grandchild}) o->AddComponent<Recorder>()->tag = o->name;
    Handle<Object> c(child), g(grandchild);
    struct Mover : Component {
        Handle<Object> root, child, other;
        void Update() override {
            if (!root) return;
            Engine::Destroy(root.Get());
            child->transform().SetParent(&other->transform());  // rescued too late: it was marked
            root = nullptr;
        }
    };
    auto* mover = other->AddComponent<Mover>();
    mover->root = root;
    mover->child = child;
    mover->other = other;
    calls.clear();
    Frame();
    EXPECT_FALSE(c);
    EXPECT_FALSE(g);
    EXPECT_EQ(Count("child:OnDestroy"), 1);
    EXPECT_EQ(Count("grandchild:OnDestroy"), 1);
    EXPECT_TRUE(other->Children().empty());
    EXPECT_EQ(Engine::AllObjects().size(), 1u);
    const int updates = Count("child:Update");
    Frame();
    EXPECT_EQ(Count("child:Update"), updates);
}

TEST_F(EngineTest, SystemsMayAddAndRemoveSystemsWhileRunning) {
    // A system that installs others (growing the list under itself) and reads its own capture after,
    // and one that removes itself: each runs once per frame, added ones from the next frame on.
    std::vector<std::string> ran;
    const std::string name(100, 'g');  // lives on the heap inside the function's capture
    int self = 0;
    Engine::AddSystem(Phase::LateTweens, [&ran, name](float) {
        if (ran.empty())
            for (int i = 0; i < 64; ++i) Engine::AddSystem(Phase::LateTweens, [&ran](float) { ran.push_back("added"); });
        ran.push_back(name.substr(0, 1));
    });
    self = Engine::AddSystem(Phase::LateTweens, [&ran, &self](float) {
        ran.push_back("once");
        Engine::RemoveSystem(self);
    });
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"g", "once"}));
    ran.clear();
    Frame();
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "added"), 64);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "once"), 0);
}

TEST_F(EngineTest, NestedLogCaptureGivesTheLinesBack) {
    LogCapture outer;
    Log::Info("one");
    {
        LogCapture inner;
        Log::Info("two");
        EXPECT_TRUE(inner.Contains("two"));
    }
    Log::Info("three");
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"one", "three"}));
}

TEST_F(EngineTest, CreatingAndDestroyingManyObjectsIsLinear) {
    // Quadratic work shows as a 64x cost for 8x the objects (about 47x with the linear part), linear as
    // 8-10x even on a busy machine. Best of five runs.
    // The thread's own CPU time: other processes of a parallel test run cannot inflate one size's runs.
    auto cpuSeconds = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
    };
    auto best = [&cpuSeconds](auto&& work) {
        double t = 1e9;
        for (int run = 0; run < 5; ++run) {
            Engine::Reset();
            const double start = cpuSeconds();
            work();
            t = std::min(t, cpuSeconds() - start);
        }
        return t;
    };
    struct DestroyAll : Component {
        std::vector<Handle<Object>> targets;
        void Update() override {
            for (auto& h : targets) Engine::Destroy(h.Get());
            targets.clear();
        }
    };
    auto flat = [&](int n) {
        return best([n] {
            auto* destroyer = Engine::CreateObject("destroyer")->AddComponent<DestroyAll>();
            for (int i = 0; i < n; ++i) destroyer->targets.emplace_back(Engine::CreateObject("o"));
            Engine::RunFrame(1.0f / 60);  // all of them in one frame's destroy phase
        });
    };
    auto outsideFrame = [&](int n) {
        return best([n] {
            for (int i = 0; i < n; ++i) Engine::CreateObject("o");
            Engine::Reset();
        });
    };
    auto chain = [&](int n) {
        std::string json = "{\"objects\": [";
        for (int i = 0; i < n; ++i) {
            json += "{\"id\": \"o" + std::to_string(i) + "\"";
            if (i > 0) json += ", \"parent\": \"o" + std::to_string(i - 1) + "\"";
            json += ", \"components\": [{\"type\": \"Recorder\"}]}";
            json += i + 1 < n ? "," : "]}";
        }
        Json doc = Json::parse(json);
        return best([&doc] {
            std::vector<std::string> errors;
            Scene::LoadJson(doc, "chain.json", nullptr, errors);
            Engine::RunFrame(1.0f / 60);
        });
    };
    auto createdChain = [&](int n) {
        return best([n] {
            Object* parent = nullptr;
            for (int i = 0; i < n; ++i) parent = Engine::CreateObject("o", parent);
            Engine::RunFrame(1.0f / 60);
        });
    };
    const int n = 2500;
    EXPECT_LT(flat(4 * n) / flat(n / 2), 20.0);
    EXPECT_LT(outsideFrame(4 * n) / outsideFrame(n / 2), 20.0);
    EXPECT_LT(chain(2 * n) / chain(n / 4), 20.0);
    EXPECT_LT(createdChain(4 * n) / createdChain(n / 2), 20.0);
}

TEST_F(EngineTest, RoutinesStopWithTheirObject) {
    auto* o = Engine::CreateObject("a");
    auto* c = o->AddComponent<Recorder>();
    int ticks = 0;
    auto loop = [](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame{};
        }
    };
    c->StartRoutine(loop(&ticks));
    Frame();
    EXPECT_EQ(ticks, 2);
    o->SetActive(false);
    Frame();
    o->SetActive(true);  // deactivation stopped it for good
    Frame();
    EXPECT_EQ(ticks, 2);
    c->StartRoutine(loop(&ticks));
    EXPECT_EQ(ticks, 3);
    Engine::Destroy(o);
    Frame();
    EXPECT_EQ(ticks, 3);
    // A routine stopping itself finishes its current step.
    auto* o2 = Engine::CreateObject("b");
    auto* c2 = o2->AddComponent<Recorder>();
    int after = 0;
    RoutineId id;
    auto self = [](Component* comp, RoutineId* rid, int* a) -> Routine {
        co_await NextFrame{};
        comp->StopRoutine(*rid);
        ++*a;  // still runs: the step completes
        co_await NextFrame{};
        ++*a;
    };
    id = c2->StartRoutine(self(c2, &id, &after));
    Frame();
    Frame();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(EngineTest, EventsSnapshotAndDropDestroyedSubscribers) {
    Event<int> ev;
    auto* a = Engine::CreateObject("a")->AddComponent<Recorder>();
    auto* b = Engine::CreateObject("b")->AddComponent<Recorder>();
    std::vector<std::string> got;
    ev.Subscribe(a, [&](int v) {
        got.push_back("a" + std::to_string(v));
        ev.Unsubscribe(b);                                          // removal during a raise...
        ev.Subscribe([&](int w) { got.push_back("late" + std::to_string(w)); });  // ...and an addition
    });
    ev.Subscribe(b, [&](int v) { got.push_back("b" + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "b1"}));  // the raise ran over its snapshot
    got.clear();
    Engine::Destroy(a->gameObject());
    EXPECT_FALSE(ev.IsSubscribed(a));
    ev.Invoke(2);
    EXPECT_EQ(got, (std::vector<std::string>{"late2"}));
    EXPECT_TRUE(ev.HasSubscribers());
}

TEST_F(EngineTest, InstantiateRemapsReferencesIntoTheCopy) {
    auto errors = Load(R"({"objects":[
        {"id":"outside","components":[{"type":"Recorder","tag":"outside"}]},
        {"id":"root","components":[{"type":"Recorder","tag":"root","partner":{"ref":"child"},"target":{"ref":"outside"}}]},
        {"id":"child","parent":"root","name":"Child","components":[{"type":"Recorder","tag":"child","partner":{"ref":"root"}}]}
    ]})");
    ASSERT_TRUE(errors.empty()) << errors[0];
    Object* root = Engine::RootObjects()[1];
    calls.clear();
    Object* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // Awake and OnEnable of the copy inside the call, in tree order.
    EXPECT_EQ(calls, (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
    auto* rc = copy->GetComponent<Recorder>();
    auto* cc = copy->FindChild("Child")->GetComponent<Recorder>();
    EXPECT_EQ(rc->partner.Get(), cc);                          // inside the tree: remapped
    EXPECT_EQ(cc->partner.Get(), rc);
    EXPECT_EQ(rc->target.Get(), Engine::RootObjects()[0]);    // outside the tree: kept
    EXPECT_NE(rc, root->GetComponent<Recorder>());
}

TEST_F(EngineTest, SceneFaultsNameFileObjectAndField) {
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"objects":[{"id":"x","components":[{"type":"NoSuchThing"}]}]})", "test.json: object 'x'.components[0]: unknown component type 'NoSuchThing'"},
        {R"({"objects":[{"id":"x","components":[{"type":"Recorder","partner":{"ref":"ghost"}}]}]})", "test.json: object 'x' Recorder.partner: dangling reference to object 'ghost'"},
        {R"({"objects":[{"id":"x","components":[{"type":"Recorder","tag":5}]}]})", "test.json: object 'x' Recorder.tag: expected a string"},
        {R"({"objects":[{"id":"x","components":[{"type":"Recorder","tagg":"a"}]}]})", "test.json: object 'x' Recorder: unknown field 'tagg'"},
        {R"({"objects":[{"id":"x","parent":"nobody"}]})", "test.json: object 'x'.parent: no earlier object with id 'nobody'"},
        {R"({"objects":[{"id":"x","prefab":"prefabs/none.json"}]})", "prefabs/none.json: file not found"},
    };
    for (auto& c : cases) {
        std::vector<std::string> errors;
        Load(c.json, &errors);
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find(c.expect), std::string::npos) << errors[0];
        EXPECT_TRUE(Engine::RootObjects().empty()) << "a refused file builds nothing";
        EXPECT_TRUE(calls.empty());
    }
}

