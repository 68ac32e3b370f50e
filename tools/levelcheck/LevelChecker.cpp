#include "LevelChecker.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Spline.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavRoute.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/flow/Level.h"
#include "game/flow/LevelFinish.h"
#include "game/props/AirBootsPlatform.h"
#include "game/props/BreakForce.h"
#include "game/props/Coin.h"
#include "game/props/CoinPath.h"
#include "game/props/DirectionCheck.h"
#include "game/props/FlipPlatform.h"
#include "game/props/ForceArea.h"
#include "game/props/LadderExit.h"
#include "game/props/LadderPlatform.h"
#include "game/props/PolePlatform.h"
#include "game/props/Ramp.h"
#include "game/props/Rope.h"
#include "game/props/RopeExit.h"
#include "game/props/RopeSpawn.h"
#include "game/props/SlidePlatform.h"
#include "game/props/SpeedArea.h"
#include "game/props/Swing.h"
#include "game/props/Teleport.h"
#include "game/props/Trampoline.h"
#include "game/props/Zipline.h"
#include "game/racers/Controller.h"
#include "game/racers/PhysicsSimulation.h"
#include "game/racers/TriggerInfo.h"
#include "game/racers/rides/SwingControl.h"
#include "game/standings/NavMeshManager.h"

using engine::Object;
using engine::Vector3;

namespace {

constexpr int kGroundLayers[] = {Controller::kGroundLayer, Controller::kSolidPropLayer};
// The racer's centre stands this far above the ground it runs on (capsule half height).
constexpr float kCentreHeight = 1.0f;

bool OnGroundLayer(const Object* o) {
    return std::find(std::begin(kGroundLayers), std::end(kGroundLayers), o->layer) != std::end(kGroundLayers);
}

std::string Num(float v) {
    std::string s = engine::FormatFixed(v, 1);
    return s == "-0.0" ? "0.0" : s;
}

std::string Point(const Vector3& p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

bool IsZero(const Vector3& v) { return v.sqrMagnitude() < 1e-10f; }

// Up to three decimals without trailing zeros, for small values such as a coin spacing.
std::string Short(double v) {
    std::string s = engine::FormatFixed(v, 3);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Count(double n) { return n < 1e9 ? std::to_string(static_cast<long long>(n)) : "more than 1000000000"; }

// How many coins the coin manager lays on a spline of this length: one at the start, then one every
// spacing while the fraction travelled stays short of the end, so none lies on the very end.
double CoinsLaid(double length, double spacing) {
    const double n = std::ceil(length / spacing * (1 - 1e-9));
    return std::isfinite(n) ? std::max(1.0, n) : std::numeric_limits<double>::infinity();
}

// A run direction in words: "+x" or "-x" when it is level, its components otherwise.
std::string Heading(const Vector3& d) {
    if (std::fabs(d.y) < 1e-3f && std::fabs(d.x) > 1e-3f) return d.x > 0 ? "+x" : "-x";
    return Point(d);
}

// A solid collider as an oriented box in world space (capsules and spheres by their bounds).
struct SolidBox {
    const Object* object = nullptr;
    Vector3 centre;
    Vector3 axis[3];
    Vector3 half;
    engine::Bounds bounds;

    // Where a ray straight down from p enters the box: the distance to its top surface below p,
    // 0 when p is inside, or a negative value when the ray misses it.
    float DownDistance(const Vector3& p, bool* inside) const {
        const Vector3 d = p - centre;
        float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
        const float h[3] = {half.x, half.y, half.z};
        for (int i = 0; i < 3; ++i) {
            const float o = Vector3::Dot(d, axis[i]);
            const float dir = -axis[i].y;  // the ray runs along (0, -1, 0)
            if (std::fabs(dir) < 1e-6f) {
                if (std::fabs(o) > h[i]) return -1;
                continue;
            }
            float t1 = (-h[i] - o) / dir, t2 = (h[i] - o) / dir;
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return -1;
        }
        if (tmax < 0) return -1;
        if (inside) *inside = tmin < 0;
        return std::max(tmin, 0.0f);
    }
    bool Contains(const Vector3& p) const {
        bool in = false;
        return DownDistance(p, &in) >= 0 && in;
    }
};

SolidBox MakeBox(const engine::Collider* c) {
    SolidBox b;
    b.object = c->gameObject();
    b.bounds = c->bounds();
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(c)) {
        const engine::Transform& t = c->transform();
        const engine::Quaternion q = t.rotation();
        const Vector3 s = t.lossyScale();
        b.centre = t.TransformPoint(box->center);
        b.axis[0] = q * Vector3::right();
        b.axis[1] = q * Vector3::up();
        b.axis[2] = q * Vector3::forward();
        b.half = {std::fabs(box->size.x * s.x) * 0.5f, std::fabs(box->size.y * s.y) * 0.5f,
                  std::fabs(box->size.z * s.z) * 0.5f};
    } else {
        b.centre = b.bounds.center;
        b.axis[0] = Vector3::right();
        b.axis[1] = Vector3::up();
        b.axis[2] = Vector3::forward();
        b.half = b.bounds.extents();
    }
    return b;
}

bool Overlaps(const engine::Bounds& a, const engine::Bounds& b) { return a.Intersects(b); }

// The object and everything under it, in scene order; only what is active when asked.
std::vector<Object*> Tree(Object* root, bool activeOnly) {
    std::vector<Object*> out;
    std::function<void(Object*)> walk = [&](Object* o) {
        if (activeOnly && !o->activeInHierarchy()) return;
        out.push_back(o);
        for (Object* c : o->Children()) walk(c);
    };
    walk(root);
    return out;
}

std::vector<engine::Collider*> CollidersOf(const Object* o) { return o->GetComponents<engine::Collider>(); }

bool HasTrigger(const Object* o) {
    for (auto* c : CollidersOf(o))
        if (c->isTrigger) return true;
    return false;
}

bool HasSolid(const Object* o) {
    for (auto* c : CollidersOf(o))
        if (!c->isTrigger) return true;
    return false;
}

// Props that throw or carry a racer up or across without a jump.
bool IsLauncher(const Object* o) {
    return o->GetComponent<Trampoline>() || o->GetComponent<BreakForce>() || o->GetComponent<Teleport>() ||
           o->GetComponent<ForceArea>();
}

// Loads a file that lies under the assets folder by its asset path, any other file from disk.
std::vector<Object*> LoadLevel(const std::string& path, std::vector<std::string>& errors, std::string& shown) {
    shown = path;
    if (auto asset = engine::Resources::AssetPathOf(path)) {
        // The loader's own checks first, without building anything.
        if (!engine::Scene::Validate(*asset, errors)) return {};
        return engine::Scene::LoadFile(*asset, nullptr, errors);
    }
    return engine::Scene::LoadDiskFile(path, nullptr, errors);
}

// How many steps of about `step` cover `length`: bounded, so that a huge or broken length in a
// level file costs no more than a long one.
int StepsOver(float length, float step) {
    if (!(length > 0) || !std::isfinite(length)) return 0;
    return static_cast<int>(std::min(std::ceil(length / step), 400.0f));
}

bool Sane(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) < 1e6f &&
           std::fabs(v.y) < 1e6f && std::fabs(v.z) < 1e6f;
}

// The racer's box around its centre (its capsule's extent), for trigger contacts.
engine::Bounds RacerBox(const Vector3& p) { return engine::Bounds(p, {1.0f, 2 * kCentreHeight, 1.0f}); }

bool TouchesAny(const std::vector<const engine::Collider*>& list, const engine::Bounds& box,
                const engine::Collider** which = nullptr) {
    for (auto* c : list)
        if (Overlaps(c->bounds(), box)) {
            if (which) *which = c;
            return true;
        }
    return false;
}

// The trigger colliders of the active objects under root that carry a T.
template <class T>
std::vector<const engine::Collider*> TriggersWith(Object* root) {
    std::vector<const engine::Collider*> out;
    for (Object* o : Tree(root, true))
        if (o->GetComponent<T>())
            for (auto* c : CollidersOf(o))
                if (c->isTrigger && c->enabled()) out.push_back(c);
    return out;
}

// The chain a rope spawner hangs when the level starts, as a line from its top down to its lower
// end, with the settings every segment copies; false when the spawner lacks what it builds from.
bool RopeLine(RopeSpawn* spawn, Rope** settings, Vector3* top, Vector3* bottom) {
    Object* o = spawn->gameObject();
    Object* platform = o->FindChild(RopeSpawn::kPlatformName);
    Object* finish = spawn->ropeFinishPosition.Get();
    *settings = o->GetComponentInChildren<Rope>();
    if (!*settings || !platform || !finish) return false;
    *top = spawn->transform().TransformPoint(platform->transform().localPosition() + Vector3(0, -1, 0));
    *bottom = spawn->transform().TransformPoint(finish->transform().localPosition());
    top->z = bottom->z = 0;
    return true;
}

// The swing bar's place at a pendulum angle: the pivot is turned there and back, so a mirrored
// block swings as placed.
Vector3 BarAt(SwingRotate* pivot, const Object* bar, float angle) {
    engine::Transform& t = pivot->transform();
    const engine::Quaternion was = t.localRotation();
    t.SetLocalEulerAngles({0, 0, angle});
    Vector3 p = bar->transform().position();
    t.SetLocalRotation(was);
    p.z = 0;
    return p;
}

// Where a racer set loose comes down.
struct Landing {
    bool predicted = false;  // false when the predictor could not be run
    bool landed = false;     // at rest on solid ground
    Vector3 at;              // the landing, or the last point predicted
    Vector3 lost;            // where a fall passes below the level's lowest ground
};

}  // namespace

struct LevelChecker::World {
    std::vector<SolidBox> solids;
    std::vector<const engine::Collider*> markers, launchers;
    std::vector<engine::Bounds> rides;  // where a racer is taken by a ride, or reaches one from below
    float lowestGround = std::numeric_limits<float>::infinity();  // the lowest solid top
    float runSpeed = 9.5f;  // the racer template's, as the predictor's proxy runs

    explicit World(Object* root) {
        for (Object* o : Tree(root, true))
            for (auto* c : CollidersOf(o)) {
                if (!c->enabled()) continue;
                if (!c->isTrigger && OnGroundLayer(o)) {
                    solids.push_back(MakeBox(c));
                    lowestGround = std::min(lowestGround, solids.back().bounds.max().y);
                }
                if (c->isTrigger && o->layer == Controller::kAIMarkerLayer) markers.push_back(c);
                if (c->isTrigger && IsLauncher(o)) launchers.push_back(c);
                if (c->isTrigger && (o->GetComponent<Zipline>() || o->GetComponent<LadderPlatform>() ||
                                     o->GetComponent<PolePlatform>() || o->GetComponent<AirBootsPlatform>()))
                    rides.push_back(c->bounds());
            }
        for (Object* o : Tree(root, true)) {
            if (auto* spawn = o->GetComponent<RopeSpawn>()) {
                Rope* settings = nullptr;
                Vector3 top, bottom;
                if (RopeLine(spawn, &settings, &top, &bottom))
                    rides.push_back(engine::Bounds((top + bottom) * 0.5f, {1 + std::fabs(top.x - bottom.x),
                                                                           std::fabs(top.y - bottom.y), 1}));
            }
            Swing* swing = o->GetComponent<Swing>();
            SwingRotate* pivot = swing ? o->GetComponentInParent<SwingRotate>() : nullptr;
            if (!pivot) continue;
            // The bar's whole arc: racers jump up into it anywhere.
            const Vector3 rest = BarAt(pivot, o, pivot->transform().localEulerAngles().z);
            const float a = SwingRotate::Signed(pivot->startEular.z),
                        b = SwingRotate::Signed(pivot->finishEular.z);
            for (auto* c : CollidersOf(o))
                if (c->isTrigger)
                    for (int i = 0; i <= 12; ++i) {
                        engine::Bounds moved = c->bounds();
                        moved.center = moved.center + (BarAt(pivot, o, a + (b - a) * i / 12.0f) - rest);
                        rides.push_back(moved);
                    }
        }
        if (Controller* c = engine::Engine::FindObjectOfType<Controller>()) runSpeed = c->moveSpeed;
    }

    // Distance from p straight down to the nearest solid top (that solid in *top); negative when none.
    float Below(const Vector3& p, const SolidBox** inside, const SolidBox** top = nullptr) const {
        float best = -1;
        *inside = nullptr;
        if (top) *top = nullptr;
        for (const SolidBox& s : solids) {
            bool in = false;
            float d = s.DownDistance(p, &in);
            if (d < 0) continue;
            if (in) *inside = &s;
            if (!in && (best < 0 || d < best)) {
                best = d;
                if (top) *top = &s;
            }
        }
        return best;
    }

    // A solid that a racer's box at p overlaps, by points over the box (the capsule is round).
    const SolidBox* SolidAt(const Vector3& p) const {
        for (int i = -2; i <= 2; ++i)
            for (int j = -4; j <= 4; ++j) {
                const Vector3 q = p + Vector3(0.2f * i, 0.2f * j * kCentreHeight, 0);
                for (const SolidBox& s : solids)
                    if (s.Contains(q)) return &s;
            }
        return nullptr;
    }

    // The predictor over a copy of the level's colliders, built on first use; null without a proxy.
    PhysicsSimulation* Predictor() {
        if (!tried) {
            tried = true;
            // Shapes beyond any course's size (a broken file) are left to the other rules.
            for (engine::Collider* c : engine::Engine::FindObjectsOfType<engine::Collider>())
                if (c->isActiveAndEnabled() && (!Sane(c->bounds().center) || !Sane(c->bounds().size)))
                    return nullptr;
            PhysicsSimulation* s = PhysicsSimulation::Instance();
            s->RebuildWorld();
            if (s->Proxy()) sim = s;
        }
        return sim;
    }

    // The outcome of a predicted path whose proxy ended in the given state.
    Landing Finish(const std::vector<Vector3>& path, PlayerState end) const {
        Landing l;
        if (path.empty()) return l;
        l.predicted = true;
        l.at = path.back();
        if (end == PlayerState::OnGround) {
            l.landed = true;
        } else if (end == PlayerState::ClimbingUp || end == PlayerState::ClimbingDown) {
            // Against a wall: the racer slides down it onto whatever lies below.
            const SolidBox* in = nullptr;
            const float d = Below(l.at, &in);
            if (d >= 0 && !in) {
                l.landed = true;
                l.at.y -= d - kCentreHeight;
            }
        }
        l.lost = path.back();
        for (const Vector3& p : path)
            if (p.y < lowestGround) {
                l.lost = p;
                break;
            }
        return l;
    }

    // Runs one of the predictor's kinds (it returns the path) and reads where it ended.
    template <class Kind>
    Landing Predict(const Vector3& from, Kind&& kind) {
        PhysicsSimulation* s = Sane(from) ? Predictor() : nullptr;
        if (!s) return {};
        std::vector<Vector3> path = kind(*s);
        const PlayerState end = s->Proxy()->GetPlayerState();
        s->ResetPlayer();
        return Finish(path, end);
    }

    // A racer at rest at p given an impulse, its drive on or off, running toward runX's sign. The
    // predictor has no kind for a zipline's release, a ladder's let-go or the air boots' jump-off;
    // its rope kind is exactly this throw.
    Landing Throw(const Vector3& p, Vector3 impulse, bool driveOff, float runX) {
        if (!thrower) thrower = engine::Engine::CreateObject("LevelcheckThrow")->AddComponent<Rope>();
        Rope* r = thrower.Get();
        if (!r) return {};
        // The rope kind runs the proxy toward the impulse's x, right when it is 0.
        if (runX < 0 && impulse.x >= 0 && impulse.x < 1e-3f) impulse.x = -1e-3f;
        r->exitForce = impulse;
        r->disabledXVelocity = driveOff;
        return Predict(p, [&](PhysicsSimulation& s) { return s.RopeSimulation(p, *r); });
    }

private:
    bool tried = false;
    PhysicsSimulation* sim = nullptr;  // lives as long as this check's scene
    engine::Handle<Rope> thrower;
};

namespace {

// How a predicted way off is lost.
std::string FallText(const Vector3& from, const Landing& l, float lowest) {
    std::string text = "a racer let go at " + Point(from) + " never lands on solid ground (layers 8 or 12)";
    if (std::isfinite(lowest))
        text += ": it falls past the level's lowest ground (y " + Num(lowest) + ") at x " + Num(l.lost.x);
    return text;
}
}  // namespace

// ------------------------------------------------------------------------------------------------

std::vector<std::string> LevelChecker::CheckFile(const std::string& path) {
    LevelChecker checker(path);
    engine::Engine::Reset();
    PhysicsSimulation::ForgetInstance();
    engine::Prefab::ClearCache();
    std::vector<std::string> errors;
    std::vector<Object*> roots;
    {
        // Anything the components log while they are built is a fault of the file as well; what the
        // checks themselves provoke later (a missing route looked up) is already reported.
        engine::LogCapture log;
        roots = LoadLevel(path, errors, checker.file);
        for (const auto& line : log.Lines())
            if (line.level != engine::LogLevel::Info) checker.Fault(line.text);
        log.Clear();
        if (!errors.empty()) {
            // The loader's messages already name the file, the object and the field.
            for (auto& e : errors) checker.faults.push_back(e);
        } else {
            checker.Check(roots);
        }
        engine::Engine::Reset();
        PhysicsSimulation::ForgetInstance();
    }
    return checker.faults;
}

void LevelChecker::Fault(const Object* o, const std::string& message) {
    faults.push_back(file + ": object '" + NameOf(o) + "': " + message);
}

void LevelChecker::Fault(const std::string& message) { faults.push_back(file + ": " + message); }

std::string LevelChecker::NameOf(const Object* o) const {
    if (!o) return "?";
    std::string path = o->name;
    for (const Object* p = o->parent(); p && p != levelRoot; p = p->parent()) path = p->name + "/" + path;
    return path;
}

void LevelChecker::Check(const std::vector<Object*>& roots) {
    if (roots.size() != 1) {
        Fault("a level file must have exactly one root object (it has " + std::to_string(roots.size()) + ")");
        if (roots.empty()) return;
    }
    Object* root = roots[0];
    levelRoot = root;
    if (!root->GetComponent<Level>()) {
        Fault(root, "the root object has no Level");
        return;
    }
    CheckLevelRoot(root);
    CheckFinish(root);
    CheckGold(root);
    CheckFactors(root);
    CheckLayers(root);
    CheckRides(root);
    World world(root);
    CheckRideExits(root, world);
    CheckCourse(root, world);
}

void LevelChecker::CheckLevelRoot(Object* root) {
    Level* level = root->GetComponent<Level>();
    for (Level* other : root->GetComponentsInChildren<Level>(true))
        if (other != level) Fault(other->gameObject(), "a second Level inside the level");
    if (!level->startPosition) Fault(root, "Level.startPosition is not set");
    const Vector3 d = level->startDirection;
    if (!(std::fabs(std::fabs(d.x) - 1) < 1e-4f && std::fabs(d.y) < 1e-4f && std::fabs(d.z) < 1e-4f))
        Fault(root, "Level.startDirection must be (1, 0, 0) or (-1, 0, 0), not " + Point(d));
    if (!level->finishPosition) Fault(root, "Level.finishPosition is not set: standings have no target");
    NavMeshManager* nav = level->navMesh.Get();
    if (!nav) {
        Fault(root, "Level.navMesh is not set: no standings on this level");
        return;
    }
    engine::NavMeshAgent* agent = nav->agent.Get();
    if (!agent) {
        Fault(nav->gameObject(), "NavMeshManager.agent is not set: no standings on this level");
        return;
    }
    engine::NavRoute* route = agent->Route();
    if (!route || route->WorldPoints().size() < 2) {
        Fault(agent->gameObject(), "no route for the standings (a NavRoute with at least two points)");
        return;
    }
    const float r = agent->captureRadius;
    if (Object* s = level->startPosition.Get()) {
        auto proj = route->Project(s->transform().position());
        if (!proj.valid || proj.offset > r)
            Fault(s, "the start is " + Num(proj.offset) + " from the route (more than " + Num(r) + ")");
    }
    if (Object* f = level->finishPosition.Get()) {
        auto proj = route->Project(f->transform().position());
        if (!proj.valid || proj.offset > r)
            Fault(f, "the standings target is " + Num(proj.offset) + " from the route (more than " + Num(r) + ")");
    }
    // Blocks mark the places the route must pass (the foot and the top of a climb, a drop).
    for (Object* o : Tree(root, true)) {
        if (o->name != "RoutePoint") continue;
        auto proj = route->Project(o->transform().position());
        if (!proj.valid || proj.offset > r)
            Fault(o, "the route passes " + Num(proj.offset) + " from this route point (more than " + Num(r) + ")");
    }
}

void LevelChecker::CheckFinish(Object* root) {
    Level* level = root->GetComponent<Level>();
    auto finishes = root->GetComponentsInChildren<LevelFinish>(true);
    if (finishes.empty()) {
        Fault(root, "no finish line (LevelFinish)");
        return;
    }
    bool teleport = false;
    for (LevelFinish* f : finishes) {
        Object* o = f->gameObject();
        if (!HasTrigger(o)) Fault(o, "a finish line needs a trigger collider");
        if (IsZero(f->finishDirection)) Fault(o, "LevelFinish.finishDirection is zero: no crossing counts");
        if (f->isTeleportFinish && !f->teleportPosition) Fault(o, "a teleport finish without teleportPosition");
        if (f->IsTeleportFinish()) {
            teleport = true;
            if (IsZero(f->teleportDirection)) Fault(o, "LevelFinish.teleportDirection is zero");
            Object* start = level->startPosition.Get();
            if (start && (f->GetTeleportPosition() - start->transform().position()).magnitude() > 3.0f)
                Fault(o, "the teleport finish does not lead back to the start");
        }
        for (auto* c : CollidersOf(o)) {
            const float thick = c->bounds().size.x;
            if (c->isTrigger && thick < kMinFinishThickness)
                Fault(o, "the finish line is " + Num(thick) + " thick along the course (at least " +
                             Num(kMinFinishThickness) + ", or a fast racer crosses it between two steps)");
        }
    }
    if (!teleport) Fault(root, "no teleport finish: a lapped race needs a finish that teleports back to the start");
}

void LevelChecker::CheckGold(Object* root) {
    Level* level = root->GetComponent<Level>();
    auto checkPath = [&](const engine::Handle<Object>& h, const char* field) {
        Object* g = h.Get();
        if (!g) {
            Fault(root, std::string("Level.") + field + " is not set");
            return;
        }
        if (g->GetComponentsInChildren<CoinPath>(true).empty())
            Fault(g, std::string("the ") + field + " holds no CoinPath");
    };
    checkPath(level->normalGoldPath, "normalGoldPath");
    checkPath(level->bonusGoldPath, "bonusGoldPath");
    for (CoinPath* p : root->GetComponentsInChildren<CoinPath>(true)) {
        Object* o = p->gameObject();
        if (!(p->coinDisance > 0)) Fault(o, "CoinPath.coinDisance must be above 0 (it is " + Num(p->coinDisance) + ")");
        engine::Spline* s = o->GetComponent<engine::Spline>();
        if (!s || s->points.size() < 2 || !(s->Length() > 0)) {
            Fault(o, "a CoinPath needs a Spline with two or more points");
            continue;
        }
        if (!(p->coinDisance > 0)) continue;
        const double length = s->Length();
        const double coins = CoinsLaid(length, p->coinDisance);
        if (coins > kMaxCoinsPerPath)
            Fault(o, "this CoinPath would lay " + Count(coins) + " coins (a spline " + Num(static_cast<float>(length)) +
                         " long, one every " + Short(p->coinDisance) + "): at most " +
                         std::to_string(kMaxCoinsPerPath) + " on one path");
    }
}

void LevelChecker::CheckFactors(Object* root) {
    auto positive = [&](Object* o, const char* what, float v) {
        if (!(v > 0)) Fault(o, std::string(what) + " must be above 0 (it is " + Num(v) + ")");
    };
    for (auto* p : root->GetComponentsInChildren<FlipPlatform>(true))
        positive(p->gameObject(), "FlipPlatform.speedMultiplier", p->speedMultiplier);
    for (auto* p : root->GetComponentsInChildren<ForceArea>(true)) {
        positive(p->gameObject(), "ForceArea.speedMultiplier", p->speedMultiplier);
        positive(p->gameObject(), "ForceArea.jumpMultiplier", p->jumpMultiplier);
    }
    for (auto* p : root->GetComponentsInChildren<SpeedArea>(true))
        positive(p->gameObject(), "SpeedArea.speedMultiplier", p->speedMultiplier);
    for (auto* p : root->GetComponentsInChildren<SlidePlatform>(true)) {
        positive(p->gameObject(), "SlidePlatform.slideSpeedPower", p->slideSpeedPower);
        if (IsZero(p->exitDirection)) Fault(p->gameObject(), "SlidePlatform.exitDirection is zero: a slider stops");
        if (p->useDistancePower) {
            positive(p->gameObject(), "SlidePlatform.distancePower", p->distancePower);
            Object* a = p->distanceStartTransform.Get();
            Object* b = p->distanceFinishTransform.Get();
            if (!a || !b || (a->transform().position() - b->transform().position()).magnitude() < 1e-3f)
                Fault(p->gameObject(), "a distance slide needs two distinct distance transforms");
        }
    }
    for (auto* p : root->GetComponentsInChildren<Zipline>(true))
        positive(p->gameObject(), "Zipline.speedMultiplier", p->speedMultiplier);
    for (auto* p : root->GetComponentsInChildren<LadderPlatform>(true))
        positive(p->gameObject(), "LadderPlatform.ladderMultiplier", p->ladderMultiplier);
    for (auto* p : root->GetComponentsInChildren<Trampoline>(true)) {
        positive(p->gameObject(), "Trampoline.jumpPower", static_cast<float>(p->jumpPower));
        if (IsZero(p->jumpDirection)) Fault(p->gameObject(), "Trampoline.jumpDirection is zero: it throws nobody");
    }
    for (auto* p : root->GetComponentsInChildren<BreakForce>(true))
        if (IsZero(p->GetBreakDirection())) Fault(p->gameObject(), "BreakForce kicks with zero force (breakPower or breakDirection)");
    for (auto* p : root->GetComponentsInChildren<Teleport>(true)) {
        if (!p->teleportPosition) Fault(p->gameObject(), "Teleport.teleportPosition is not set");
        if (IsZero(p->exitDirection)) Fault(p->gameObject(), "Teleport.exitDirection is zero: a teleported racer stops");
    }
    for (auto* p : root->GetComponentsInChildren<DirectionCheck>(true))
        if (IsZero(p->MoveDirection)) Fault(p->gameObject(), "DirectionCheck.MoveDirection is zero: a racer stops in it");
    for (auto* p : root->GetComponentsInChildren<Ramp>(true)) {
        float a = p->transform().localEulerAngles().z;
        if (a > 180) a -= 360;
        if (std::fabs(a) > 80) Fault(p->gameObject(), "a ramp tilted " + Num(a) + " degrees (at most 80)");
    }
}

void LevelChecker::CheckLayers(Object* root) {
    for (Object* o : Tree(root, false)) {
        const bool marker = o->layer == Controller::kAIMarkerLayer;
        for (auto* c : CollidersOf(o)) {
            if (c->isTrigger && OnGroundLayer(o))
                Fault(o, "a trigger on ground layer " + std::to_string(o->layer) +
                             ": the racers' ground and wall probes see triggers, so racers would stand on it");
            if (!c->isTrigger && !OnGroundLayer(o) && !marker)
                Fault(o, "a solid collider on layer " + std::to_string(o->layer) +
                             ": solids go on ground layer 8 or 12, where the probes see them");
            if (!c->isTrigger && marker) Fault(o, "an AI marker must be a trigger");
        }
        if (o->GetComponent<TriggerInfo>() && !marker)
            Fault(o, "a TriggerInfo on layer " + std::to_string(o->layer) +
                         ": AI markers belong on layer 11, or computer racers never see them");
        if (marker && !HasTrigger(o)) Fault(o, "an object on the AI marker layer 11 without a trigger collider");
        if (marker && o->GetComponent<Coin>()) Fault(o, "a coin on the AI marker layer: computer racers would jump at it");
        const bool prop = o->GetComponent<LevelFinish>() || o->GetComponent<Coin>() || o->GetComponent<Trampoline>() ||
                          o->GetComponent<SpeedArea>() || o->GetComponent<BreakForce>() || o->GetComponent<Teleport>() ||
                          o->GetComponent<DirectionCheck>();
        if (prop && marker) Fault(o, "a prop on the AI marker layer: computer racers would jump at it");
        if (prop && HasSolid(o)) Fault(o, "this prop acts on trigger contact: its collider must be a trigger");
        // The probes find these under or ahead of a racer, so they must be solid ground.
        const char* ground = o->GetComponent<SlidePlatform>()  ? "SlidePlatform"
                             : o->GetComponent<FlipPlatform>() ? "FlipPlatform"
                             : o->GetComponent<Ramp>()         ? "Ramp"
                                                               : nullptr;
        if (ground && !(HasSolid(o) && OnGroundLayer(o)))
            Fault(o, std::string("a ") + ground + " must be a solid collider on ground layer 8 or 12");
    }
    // A force area works through its trigger; the pad under it keeps the force while the racer runs.
    for (ForceArea* f : root->GetComponentsInChildren<ForceArea>(true)) {
        Object* o = f->gameObject();
        if (!HasTrigger(o)) continue;
        bool pad = false;
        for (ForceArea* g : root->GetComponentsInChildren<ForceArea>(true)) {
            Object* p = g->gameObject();
            if (p == o || !OnGroundLayer(p) || !HasSolid(p)) continue;
            for (auto* a : CollidersOf(o))
                for (auto* b : CollidersOf(p))
                    if (a->bounds().min().x < b->bounds().max().x && b->bounds().min().x < a->bounds().max().x) pad = true;
        }
        if (!pad) Fault(o, "a force area without a pad (a solid ForceArea on layer 12 under it): the force ends at once");
    }
}

void LevelChecker::CheckRides(Object* root) {
    struct Ride {
        Object* o;
        std::string kind;
    };
    std::vector<Ride> rides;
    for (Object* o : Tree(root, true)) {
        if (!HasTrigger(o)) continue;
        std::string kind = o->GetComponent<Zipline>()          ? "Zipline"
                           : o->GetComponent<LadderPlatform>() ? "LadderPlatform"
                           : o->GetComponent<Swing>()          ? "Swing"
                           : o->GetComponent<Rope>()           ? "Rope"
                           : o->GetComponent<PolePlatform>()   ? "PolePlatform"
                           : o->GetComponent<AirBootsPlatform>() ? "AirBootsPlatform"
                                                                 : "";
        if (!kind.empty()) rides.push_back({o, kind});
    }
    for (size_t i = 0; i < rides.size(); ++i)
        for (size_t j = i + 1; j < rides.size(); ++j) {
            if (rides[i].kind == rides[j].kind) continue;
            bool touch = false;
            for (auto* a : CollidersOf(rides[i].o))
                for (auto* b : CollidersOf(rides[j].o))
                    if (a->isTrigger && b->isTrigger && Overlaps(a->bounds(), b->bounds())) touch = true;
            if (touch)
                Fault(rides[j].o, "this " + rides[j].kind + " trigger overlaps the " + rides[i].kind + " '" +
                                      NameOf(rides[i].o) + "': a racer would be taken by two rides");
        }
}

// Every ride must let its racer off, and the way off must come down on solid ground: a racer that
// falls out of the level is lost, since nothing brings it back.
void LevelChecker::CheckRideExits(Object* root, World& world) {
    const auto ropeExits = TriggersWith<RopeExit>(root);
    const auto ladderExits = TriggersWith<LadderExit>(root);
    const auto turns = TriggersWith<DirectionCheck>(root);
    auto fell = [&](const Object* o, const char* ride, const Vector3& from, const Landing& l) {
        if (l.predicted && !l.landed)
            Fault(o,
                  std::string(ride) + " exit path ends in a fall: " + FallText(from, l, world.lowestGround));
    };
    // The hanging offsets of the racer template (a racer of the scene's, or the defaults).
    Vector3 loopOffset, moveOffset;
    {
        SwingControl* sc = engine::Engine::FindObjectOfType<SwingControl>();
        if (!sc) sc = engine::Engine::CreateObject("LevelcheckSwingTemplate")->AddComponent<SwingControl>();
        loopOffset = sc->swingLoopOffset;
        moveOffset = sc->moveOffset;
    }
    for (Object* o : Tree(root, true)) {
        // A rope: the racer climbs from where it grabs until it reaches a RopeExit, then leaves with
        // the rope's exit force (the chain's segments never switch the drive off).
        if (auto* spawn = o->GetComponent<RopeSpawn>()) {
            Rope* settings = nullptr;
            Vector3 top, bottom;
            if (!RopeLine(spawn, &settings, &top, &bottom)) continue;
            bool found = false;
            Vector3 exit;
            const float climb = top.y + 3 - bottom.y;
            const int n = StepsOver(climb, 0.25f);
            for (int i = 0; i <= n && !found; ++i) {
                const float y = n ? climb * i / n : 0;
                const float f =
                    std::fabs(top.y - bottom.y) > 1e-3f ? std::clamp(y / (top.y - bottom.y), 0.0f, 1.0f) : 0;
                exit = Vector3(bottom.x + (top.x - bottom.x) * f, bottom.y + y, 0);
                found = TouchesAny(ropeExits, RacerBox(exit));
            }
            Object* named = settings->gameObject();
            if (!found) {
                Fault(named, "no RopeExit on this rope's climb: a racer climbs it for ever");
                continue;
            }
            const bool drive = settings->disabledXVelocity;
            settings->disabledXVelocity = false;
            const Landing l =
                world.Predict(exit, [&](PhysicsSimulation& s) { return s.RopeSimulation(exit, *settings); });
            settings->disabledXVelocity = drive;
            fell(named, "the rope's", exit, l);
            continue;
        }
        if (!HasTrigger(o)) continue;
        // A swing: the racer hangs below the bar from the stop end of the arc on, and a computer
        // racer lets go where it meets an AI marker, with the bar's exit force; a swing exit always
        // switches the drive off, with the bar's exit gravity.
        if (auto* swing = o->GetComponent<Swing>()) {
            SwingRotate* pivot = o->GetComponentInParent<SwingRotate>();
            if (!pivot) continue;
            const float a = SwingRotate::Signed(pivot->startEular.z),
                        b = SwingRotate::Signed(pivot->finishEular.z);
            const float stop = swing->exitDirection.x > 0 ? (a < 0 ? a : b) : (a > 0 ? a : b);
            const float far = stop == a ? b : a;
            const float norm = b > 0 ? b : a;
            bool found = false;
            Vector3 release;
            for (int i = 0; i <= 96 && !found; ++i) {
                const float k = i <= 48 ? i / 48.0f : (96 - i) / 48.0f;
                const float angle = stop + (far - stop) * k;
                const float r = std::fabs(norm) > 1e-3f ? (angle / norm + 1) * 0.5f : 0.5f;
                release = BarAt(pivot, o, angle) + loopOffset + moveOffset * r;
                release.z = 0;
                found = TouchesAny(world.markers, RacerBox(release));
            }
            if (!found) {
                Fault(o, "no AI marker on this swing's arc: a computer racer hanging from it never lets go");
                continue;
            }
            const bool drive = swing->disabledXVelocity;
            swing->disabledXVelocity = true;
            const Landing l = world.Predict(
                release, [&](PhysicsSimulation& s) { return s.SwingSimulation(release, *swing); });
            swing->disabledXVelocity = drive;
            fell(o, "the swing's", release, l);
            continue;
        }
        // A pole: the racer slides down its line to the ground below and runs on in the exit
        // direction; a tap throws it off with the exit force.
        if (auto* pole = o->GetComponent<PolePlatform>()) {
            engine::Bounds b;
            for (auto* c : CollidersOf(o))
                if (c->isTrigger) b = c->bounds();
            const Vector3 top(o->transform().position().x, b.max().y - kCentreHeight, 0);
            const SolidBox* in = nullptr;
            if (world.Below(top, &in) < 0 && !in) {
                Fault(o,
                      "the pole's exit path ends in a fall: nothing solid below the pole, so a racer slides "
                      "down it out of the level");
                continue;
            }
            if (std::fabs(pole->exitDirection.x) < 1e-3f)
                Fault(o, "PolePlatform.exitDirection " + Point(pole->exitDirection) +
                             " has no x: a racer stops at the pole's foot");
            const Vector3 from = PhysicsSimulation::GetJumpPathStart(*pole);
            fell(o, "the pole's", from,
                 world.Predict(from, [&](PhysicsSimulation& s) { return s.PoleSimulation(from, *pole); }));
            continue;
        }
        // A zipline: the racer hangs 1.3 below the rail and is let go at its finish end with the
        // rail's speed and a kick up.
        if (auto* zip = o->GetComponent<Zipline>()) {
            Object* s = zip->startPosition.Get();
            Object* f = zip->finishPosition.Get();
            if (!s || !f || !(zip->speedMultiplier > 0) || !std::isfinite(zip->speedMultiplier)) continue;
            Vector3 d = f->transform().position() - s->transform().position();
            d.z = 0;
            if (d.magnitude() < 1e-3f) continue;
            d = d.normalized();
            Vector3 hang(d.y, -d.x, 0);  // the side below the rail
            if (hang.y > 0) hang = -hang;
            if (std::fabs(hang.y) < 1e-3f) {
                // An upright rail: the side its trigger lies on.
                const Vector3 c = CollidersOf(o).front()->bounds().center;
                hang = Vector3(c.x < s->transform().position().x ? -1.0f : 1.0f, 0, 0);
            }
            Vector3 end = f->transform().position();
            end.z = 0;
            const Vector3 rider = end + hang * 1.3f;
            const SolidBox* in = nullptr;
            world.Below(end, &in);
            const SolidBox* against = in ? nullptr : world.SolidAt(rider + d * 0.1f);
            if (in || against) {
                Fault(o, "the rail's finish end " + Point(end) +
                             (in ? " is inside the solid '" : " brings its rider right against the solid '") +
                             NameOf((in ? in : against)->object) + "': racers would be carried into it");
                continue;
            }
            const Vector3 v = d * (world.runSpeed * zip->speedMultiplier) + Vector3(0, 3.5f, 0);
            fell(o, "the zipline's", rider, world.Throw(rider, v, false, d.x > 0 ? 1.0f : -1.0f));
            continue;
        }
        // Air boots: the racer hovers 1.2 over the pad's top until a tap; a computer racer taps at
        // the AI marker it rises into, and leaves with the pad's exit vector.
        if (auto* boots = o->GetComponent<AirBootsPlatform>()) {
            const Vector3 pad = o->transform().position();
            const float hover = pad.y + o->transform().localScale().y * 0.5f + 1.2f;
            engine::Bounds b;
            for (auto* c : CollidersOf(o))
                if (c->isTrigger) b = c->bounds();
            bool found = false;
            Vector3 from(pad.x, hover, 0);
            const float low = b.min().y + kCentreHeight, rise = hover + 0.3f - low;
            const int n = StepsOver(rise, 0.1f);
            for (int i = 0; i <= n && !found; ++i) {
                const float y = low + (n ? rise * i / n : 0);
                if (TouchesAny(world.markers, RacerBox({pad.x, y, 0}))) from.y = y, found = true;
            }
            if (!found) Fault(o, "no AI marker over these air boots: a computer racer hovers there for ever");
            const Vector3 v = boots->GetExitDirection();
            fell(o, "the air boots'", from,
                 world.Throw(from, v, boots->disabledXVelocity, v.x > 0 ? 1.0f : -1.0f));
            continue;
        }
        // A ladder: the racer climbs 0.9 before the rail toward its finish end until a LadderExit
        // lets it go with the climb's momentum; it must come down on ground at the top.
        if (auto* ladder = o->GetComponent<LadderPlatform>()) {
            if (ladder->Fault()) continue;
            Vector3 s = ladder->startPosition.Get()->transform().position(),
                    f = ladder->finishPosition.Get()->transform().position();
            s.z = f.z = 0;
            if ((f - s).magnitude() < 1e-3f) continue;
            const Vector3 d = (f - s).normalized();
            Vector3 side(d.y, -d.x, 0);
            if (side.y > 0) side = -side;
            if (std::fabs(side.y) < 1e-3f) {
                const Vector3 c = CollidersOf(o).front()->bounds().center;
                side = Vector3(c.x < s.x ? -1.0f : 1.0f, 0, 0);
            }
            const Vector3 foot = s + side * 0.9f;
            const float length = (f - s).magnitude() + 3;  // past the finish end the climb goes on
            const engine::Collider* at = nullptr;
            Vector3 exit;
            const int n = StepsOver(length, 0.25f);
            for (int i = 0; i <= n && !at; ++i) {
                exit = foot + d * (length * i / std::max(n, 1));
                TouchesAny(ladderExits, RacerBox(exit), &at);
            }
            if (!at) {
                Fault(o,
                      "no LadderExit on this ladder's climb: a racer climbs past its top and never lets go");
                continue;
            }
            // Let go, the racer keeps the ladder's direction until a direction check above turns it.
            float runX = std::fabs(d.x) > 0.05f ? d.x : 0;
            for (int i = 0; i <= 10; ++i) {
                const engine::Collider* turn = nullptr;
                if (TouchesAny(turns, RacerBox(exit + d * (0.25f * i)), &turn)) {
                    runX = turn->gameObject()->GetComponent<DirectionCheck>()->MoveDirection.x;
                    break;
                }
            }
            const Vector3 v = d * (world.runSpeed * ladder->ladderMultiplier);
            const Landing l = world.Throw(exit, v, runX == 0, runX);
            const float footY = std::min(s.y, f.y) + kCentreHeight;
            if (l.predicted && (!l.landed || l.at.y <= footY + 1.0f))
                Fault(
                    o,
                    "no solid ground to step onto at this ladder's top: a racer let go at the LadderExit '" +
                        NameOf(at->gameObject()) + "' at " + Point(exit) +
                        (l.landed ? " comes down at " + Point(l.at) + ", back at the ladder's foot"
                                  : " never lands on solid ground"));
            continue;
        }
    }
}

void LevelChecker::CheckCourse(Object* root, World& world) {
    Level* level = root->GetComponent<Level>();
    const std::vector<const engine::Collider*>& markers = world.markers;
    const std::vector<const engine::Collider*>& launchers = world.launchers;
    auto below = [&](const Vector3& p, const SolidBox** inside, const SolidBox** top = nullptr) {
        return world.Below(p, inside, top);
    };
    if (Object* s = level->startPosition.Get()) {
        const SolidBox* in = nullptr;
        float d = below(s->transform().position(), &in);
        if (in) Fault(s, "the start is inside the solid '" + NameOf(in->object) + "'");
        else if (d < 0 || d > kCentreHeight + 1.5f)
            Fault(s, "the start does not stand on the ground (nothing solid within 2.5 below it)");
    }
    // Coins laid where a racer cannot reach them.
    for (CoinPath* path : root->GetComponentsInChildren<CoinPath>(true)) {
        engine::Spline* spline = path->gameObject()->GetComponent<engine::Spline>();
        if (!spline || !(path->coinDisance > 0) || spline->points.size() < 2) continue;
        double f = 0;
        for (int n = 0; n < 10000 && f < 1 - 1e-9; ++n, f = spline->Travel(f, path->coinDisance)) {
            const Vector3 p = spline->PointAt(f);
            const SolidBox* in = nullptr;
            below(p, &in);
            if (in) {
                Fault(path->gameObject(), "a coin at " + Point(p) + " lies inside the solid '" + NameOf(in->object) + "'");
                break;
            }
        }
    }
    NavMeshManager* nav = level->navMesh.Get();
    engine::NavMeshAgent* agent = nav ? nav->agent.Get() : nullptr;
    engine::NavRoute* route = agent ? agent->Route() : nullptr;
    if (!route) return;
    const std::vector<Vector3> pts = route->WorldPoints();
    if (pts.size() < 2) return;

    struct Sample {
        Vector3 p;
        size_t segment;  // the route segment it lies on (from point segment to segment + 1)
        float along;   // route distance
        bool steep;    // on a segment steeper than 1 in 1
        bool level;    // on a segment within 0.3 in 1 of level
        float depth;   // distance down to solid ground, -1 for none
        const SolidBox* ground;  // that ground
    };
    std::vector<Sample> samples;
    std::set<const Object*> crossed;
    float along = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector3 a = pts[i], b = pts[i + 1];
        a.z = b.z = 0;
        const Vector3 d = b - a;
        const float len = d.magnitude();
        const int n = std::max(1, static_cast<int>(std::ceil(len / kRouteStep)));
        const bool steep = std::fabs(d.y) > std::fabs(d.x);
        const bool level = std::fabs(d.y) <= 0.3f * std::fabs(d.x);
        for (int k = (i == 0 ? 0 : 1); k <= n; ++k) {
            const Vector3 p = a + d * (static_cast<float>(k) / n);
            const SolidBox *in = nullptr, *ground = nullptr;
            const float depth = below(p, &in, &ground);
            if (in && crossed.insert(in->object).second)
                Fault(in->object, "the route runs through this solid at " + Point(p) + ": racers cannot follow it there");
            samples.push_back({p, i, along + len * k / n, steep, level, depth, ground});
        }
        along += len;
    }

    // No bottomless fall: solid ground below every point of the route.
    for (size_t i = 0; i < samples.size();) {
        if (samples[i].depth >= 0 && samples[i].depth <= kGroundSearch) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < samples.size() && !(samples[j + 1].depth >= 0 && samples[j + 1].depth <= kGroundSearch)) ++j;
        Fault(level->gameObject(), "nothing solid within " + Num(kGroundSearch) + " below the route from " +
                                       Point(samples[i].p) + " to " + Point(samples[j].p) + ": a racer falling there is lost");
        i = j + 1;
    }

    // Whether a racer with its centre at p overlaps one of the triggers (its capsule by its box).
    auto touchesOne = [](const engine::Collider* c, const Vector3& p) {
        return Overlaps(c->bounds(), engine::Bounds(p, {1.0f, 2 * kCentreHeight, 1.0f}));
    };
    auto touches = [&](const std::vector<const engine::Collider*>& list, const Vector3& p) {
        for (auto* c : list)
            if (touchesOne(c, p)) return true;
        return false;
    };

    // The run direction along the route, as the racer's props set it: the start direction, then each
    // direction check, trampoline, teleport, ride or slide the route enters. Ramps are left out: one
    // that agrees with the route turns nobody, and one that does not is reported on its own below.
    struct Turn {
        const Object* object;
        const engine::Collider* trigger;  // null for a slide, found under the racer
        Vector3 direction;
        std::string what;
    };
    std::vector<Turn> turns;
    for (Object* o : Tree(root, true)) {
        std::string what;
        Vector3 dir;
        if (auto* d = o->GetComponent<DirectionCheck>()) what = "DirectionCheck", dir = d->MoveDirection;
        else if (auto* t = o->GetComponent<Trampoline>(); t && t->disabledXVelocity) what = "Trampoline", dir = t->GetMoveDirection();
        else if (auto* p = o->GetComponent<PolePlatform>()) what = "PolePlatform", dir = p->GetExitDirection();
        else if (auto* r = o->GetComponent<Rope>()) what = "Rope", dir = r->GetExitDirection();
        else if (auto* t = o->GetComponent<Teleport>()) what = "Teleport", dir = t->exitDirection;
        else if (auto* a = o->GetComponent<AirBootsPlatform>())
            what = "AirBootsPlatform", dir = a->GetExitDirection().x >= 0 ? Vector3::right() : Vector3::left();
        else if (auto* s = o->GetComponent<SlidePlatform>()) {
            turns.push_back({o, nullptr, s->GetExitDirection(), "SlidePlatform"});
            continue;
        }
        if (what.empty()) continue;
        for (auto* c : CollidersOf(o))
            if (c->isTrigger && c->enabled()) turns.push_back({o, c, dir, what});
    }
    // The slide probe reaches this far below the racer's centre.
    constexpr float kSlideReach = kCentreHeight + 0.6f;
    std::vector<Vector3> run(samples.size());
    std::vector<const Turn*> runFrom(samples.size(), nullptr);  // what set run[k]; null: the start direction
    {
        Vector3 dir = level->startDirection;
        const Turn* from = nullptr;
        std::vector<bool> was(turns.size(), false);
        for (size_t k = 0; k < samples.size(); ++k) {
            const Sample& s = samples[k];
            for (size_t t = 0; t < turns.size(); ++t) {
                const Turn& turn = turns[t];
                const bool now = turn.trigger ? touchesOne(turn.trigger, s.p)
                                              : s.ground && s.ground->object == turn.object && s.depth <= kSlideReach;
                if (now && !was[t]) dir = turn.direction, from = &turn;
                was[t] = now;
            }
            run[k] = dir;
            runFrom[k] = from;
        }
    }
    auto runText = [&](size_t k) {
        const Turn* t = runFrom[k];
        return Heading(run[k]) + " (set by " +
               (t ? "the " + t->what + " '" + NameOf(t->object) + "'" : std::string("Level.startDirection")) + ")";
    };

    // A route point behind the one before it along the run direction. Back steps within the capture
    // radius are left alone: the standings match a racer that loosely anyway (a drop drawn past its
    // landing, say).
    std::vector<bool> backwards(pts.size() - 1, false);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        float back = 0;
        size_t against = 0;
        for (size_t k = 1; k < samples.size(); ++k) {
            if (samples[k].segment != i) continue;
            const float dx = samples[k].p.x - samples[k - 1].p.x;
            const float rx = run[k - 1].x;
            if (std::fabs(rx) > 1e-3f && dx * rx < 0) {
                if (back == 0) against = k - 1;
                back += std::fabs(dx);
            }
        }
        if (back <= agent->captureRadius) continue;
        backwards[i] = true;
        Fault(route->gameObject(), "the route doubles back at point " + std::to_string(i + 1) + " " +
                                       Point(pts[i + 1]) + ": it runs " + Num(back) + " back from point " +
                                       std::to_string(i) + " against the run direction " + runText(against) +
                                       "; list the route points in racing order");
    }
    auto onBackwards = [&](size_t from, size_t to) {
        for (size_t k = from; k <= to && k < samples.size(); ++k)
            if (backwards[samples[k].segment]) return true;
        return false;
    };

    // Every finish must be entered while running along its finishDirection, or no lap ever counts.
    for (LevelFinish* f : root->GetComponentsInChildren<LevelFinish>(false)) {
        Object* o = f->gameObject();
        if (IsZero(f->finishDirection)) continue;  // reported with the finish
        std::vector<const engine::Collider*> line;
        for (auto* c : CollidersOf(o))
            if (c->isTrigger && c->enabled()) line.push_back(c);
        if (line.empty()) continue;  // reported with the finish
        bool entered = false, counted = false;
        size_t missed = 0;
        for (size_t k = 1; k < samples.size(); ++k) {
            if (!touches(line, samples[k].p) || touches(line, samples[k - 1].p)) continue;
            entered = true;
            // A zero run direction (a zero start direction, say) is reported where it is set.
            if (IsZero(run[k - 1]) || Vector3::Dot(run[k - 1].normalized(), f->finishDirection) > 0) counted = true;
            else missed = k - 1;
        }
        if (!entered) {
            Fault(o, "the route never reaches this finish line: no racer crosses it, so the race never ends");
        } else if (!counted) {
            const float along = Vector3::Dot(run[missed].normalized(), f->finishDirection.normalized());
            Fault(o, "LevelFinish.finishDirection " + Point(f->finishDirection) +
                         (along < -1e-3f ? " points against the course" : " lies across the course") +
                         ": racers reach the line running " + runText(missed) +
                         " and a lap counts only when they cross it along finishDirection, so the race never ends");
        }
    }
    // A ride that takes a racer touching it there (a ladder carries it up by itself).
    auto ridden = [&](const Vector3& p) {
        for (const engine::Bounds& r : world.rides)
            if (Overlaps(r, RacerBox(p))) return true;
        return false;
    };
    // A marker, launcher or ride touched by the route in [from, to] (route distances).
    auto aidBetween = [&](float from, float to) {
        for (const Sample& s : samples)
            if (s.along >= from && s.along <= to &&
                (touches(markers, s.p) || touches(launchers, s.p) || ridden(s.p)))
                return true;
        return false;
    };
    const float dt = engine::Time::fixedDeltaTime > 0 ? engine::Time::fixedDeltaTime : 0.02f;

    // Gaps: a stretch of level route with open space under the racer's feet, reached by running
    // (not thrown there by a launcher or a climb), after which the route goes on at about the same
    // height (a drop, where the route goes down, needs no jump).
    auto open = [&](const Sample& s) { return s.level && (s.depth < 0 || s.depth - kCentreHeight > 1.0f); };
    auto grounded = [&](const Vector3& p) {
        const SolidBox* in = nullptr;
        const float d = below(p, &in);
        return !in && d >= 0 && d <= kCentreHeight + 0.5f;
    };
    // The best jump a racer can make at the gap's markers must come down on its far side: pressed
    // anywhere from where it enters a marker until the marker's longest reaction delay has run
    // (never past the edge), and where the marker asks for a double jump, the second press anywhere
    // in a computer racer's second-press window. A gap a ride or a launcher crosses is left to it.
    auto JudgeJump = [&](size_t first, size_t last) {
        const Sample& before = samples[first - 1];
        const Sample& after = samples[last + 1];
        const float x0 = std::min(before.p.x, after.p.x), x1 = std::max(before.p.x, after.p.x);
        const engine::Bounds over({(x0 + x1) / 2, before.p.y + (kRideReach - kGroundSearch) / 2, 0},
                                  {x1 - x0, kRideReach + kGroundSearch, 1});
        for (const engine::Bounds& r : world.rides)
            if (Overlaps(r, over)) return;
        for (const Sample& s : samples)
            if (s.along >= before.along - kMarkerLead && s.along <= after.along && touches(launchers, s.p))
                return;
        PhysicsSimulation* sim = world.Predictor();
        if (!sim) return;
        const float dir = run[first - 1].x >= 0 ? 1.0f : -1.0f;
        auto clears = [&](const Landing& l) {
            return l.landed && (l.at.x - after.p.x) * dir >= -1.0f && l.at.y >= after.p.y - 0.75f;
        };
        Landing best;
        bool tried = false;
        const engine::Collider* bestMarker = nullptr;
        auto consider = [&](const Landing& l, const engine::Collider* m) {
            const bool better = !tried || (l.landed && !best.landed) ||
                                (l.landed == best.landed && (l.at.x - best.at.x) * dir > 0);
            if (better) best = l, bestMarker = m;
            tried = true;
            return clears(l);
        };
        CollisionCheck* proxy = sim->Proxy();
        auto jumpFrom = [&](const Vector3& p, const engine::Collider* m, const TriggerInfo* info) {
            if (!Sane(p)) return false;
            proxy->SetPlayerPosition(p);
            sim->SnapGround();
            proxy->SetPlayerState(PlayerState::OnGround);
            sim->startDirection = dir > 0 ? SideDirection::right : SideDirection::left;
            sim->JumpSimulation();
            const std::vector<Vector3> jump = sim->recordedPath;
            bool ok = consider(world.Finish(jump, proxy->GetPlayerState()), m);
            if (!ok && info && info->isDoubleJump && jump.size() > 2) {
                std::vector<float> along(jump.size(), 0);
                for (size_t k = 1; k < jump.size(); ++k)
                    along[k] = along[k - 1] + Vector3::Distance(jump[k - 1], jump[k]);
                for (float t = kSecondPressFrom; t <= kSecondPressTo + 1e-4f && !ok; t += 0.05f) {
                    const size_t k = static_cast<size_t>(std::lround(t / dt));
                    if (k + 1 >= jump.size() || !(along.back() > 0)) break;
                    sim->recordedPath = jump;
                    sim->doubleJumpRange = along[k] / along.back();
                    sim->DoubleJump();
                    ok = consider(world.Finish(sim->recordedPath, proxy->GetPlayerState()), m);
                }
            }
            sim->ResetPlayer();
            return ok;
        };
        std::vector<const engine::Collider*> at;
        for (const Sample& s : samples)
            if (s.along >= before.along - kMarkerLead && s.along <= before.along)
                for (auto* c : markers)
                    if (touchesOne(c, s.p) && std::find(at.begin(), at.end(), c) == at.end()) at.push_back(c);
        for (const engine::Collider* m : at) {
            // Where the racer enters the marker, and how long its press may wait.
            size_t k0 = first - 1;
            while (k0 > 0 && !touchesOne(m, samples[k0].p)) --k0;
            while (k0 > 0 && touchesOne(m, samples[k0 - 1].p)) --k0;
            const TriggerInfo* info = m->gameObject()->GetComponent<TriggerInfo>();
            // A min-delay overrides every other wait; a delayed marker's single jump may wait longest.
            const float wait = !info                ? 0
                               : info->isMinDelayed  ? kFirstPressWait
                               : info->isDelayedJump ? kDelayedPressWait
                               : info->isDoubleJump  ? kFirstPressWait
                                                     : 0;
            const float until = samples[k0].along + (wait + dt) * world.runSpeed;
            std::vector<Vector3> from;
            if (until >= before.along) {
                // Right at the edge: as far as the ground under the racer's centre goes.
                Vector3 edge = before.p;
                for (int n = 0; n < 12 && grounded(edge + Vector3(0.05f * dir, 0, 0)); ++n)
                    edge.x += 0.05f * dir;
                from.push_back(edge);
            }
            for (size_t k = first - 1; k + 1 > k0 && k < samples.size(); --k) {
                if (samples[k].along > until) continue;
                if (grounded(samples[k].p)) from.push_back(samples[k].p);
                if (k == 0) break;
            }
            for (const Vector3& p : from)
                if (jumpFrom(p, m, info)) return;
        }
        if (!tried) return;
        Fault(level->gameObject(),
              "the gap at x " + Num(before.p.x) + " to " + Num(after.p.x) + " (y " + Num(before.p.y) +
                  "): no jump clears the gap (the farthest jump from the AI marker '" +
                  NameOf(bestMarker->gameObject()) + "' " +
                  (best.landed ? "comes down at " + Point(best.at) : "falls out of the level") + ")");
    };
    for (size_t i = 1; i < samples.size();) {
        if (!open(samples[i]) || open(samples[i - 1])) {
            ++i;
            continue;
        }
        const size_t first = i;
        size_t last = i;
        while (last + 1 < samples.size() && open(samples[last + 1])) ++last;
        i = last + 1;
        if (last + 1 >= samples.size()) break;
        if (onBackwards(first - 1, last + 1)) continue;  // the doubling back is reported instead
        const Sample& before = samples[first - 1];
        const Sample& after = samples[last + 1];
        if (!before.level) continue;                                  // thrown or climbing: not a jump gap
        if (after.steep || after.p.y < before.p.y - 0.5f) continue;  // a drop
        const std::string span = "the gap at x " + Num(before.p.x) + " to " + Num(after.p.x) + " (y " + Num(before.p.y) + ")";
        const bool marked = aidBetween(before.along - kMarkerLead, before.along);
        if (!marked)
            Fault(level->gameObject(),
                  span + " has no AI marker before it: computer racers jump only at markers");
        if (marked) JudgeJump(first, last);
        // The pit below must let a faller out when its far side is higher than its floor.
        float pitTop = -std::numeric_limits<float>::infinity();
        bool floored = true;
        for (size_t k = first; k <= last; ++k) {
            if (samples[k].depth < 0) floored = false;
            else pitTop = std::max(pitTop, samples[k].p.y - samples[k].depth);
        }
        if (!floored || after.p.y - kCentreHeight - pitTop <= 0.6f) continue;
        const float x0 = std::min(before.p.x, after.p.x), x1 = std::max(before.p.x, after.p.x);
        const engine::Bounds pit({(x0 + x1) / 2, pitTop + 1.0f, 0}, {x1 - x0, 1.6f, 0.1f});
        bool way = false;
        for (auto* list : {&markers, &launchers})
            for (auto* c : *list)
                if (Overlaps(c->bounds(), pit)) way = true;
        for (const engine::Bounds& r : world.rides)
            if (Overlaps(r, pit)) way = true;
        if (!way)
            Fault(level->gameObject(), "the pit under " + span +
                                           " has no AI marker in it: a racer that falls in never gets out");
    }

    // A ramp sets the run direction toward its rise: one rising against the route sends racers back.
    for (Object* o : Tree(root, true)) {
        Ramp* ramp = o->GetComponent<Ramp>();
        if (!ramp) continue;
        const auto proj = route->Project(o->transform().position());
        if (!proj.valid || proj.segment + 1 >= static_cast<int>(pts.size()) || backwards[proj.segment]) continue;
        const float dx = pts[proj.segment + 1].x - pts[proj.segment].x;
        if (std::fabs(dx) > 1e-3f && (dx > 0) != (ramp->GetRampDirection().x > 0))
            Fault(o, "this ramp rises against the route: touching it turns a racer back");
    }

    // Climbs: a steep rise of the route needs a marker or a launcher at its foot or on it.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        Vector3 a = pts[i], b = pts[i + 1];
        const Vector3 d = b - a;
        if (!(d.y > 0.8f && d.y >= std::fabs(d.x) * 0.5f)) continue;
        float footAlong = 0;
        for (size_t k = 0; k < i; ++k) footAlong += (pts[k + 1] - pts[k]).magnitude();
        const float topAlong = footAlong + d.magnitude();
        if (!aidBetween(footAlong - kMarkerLead, topAlong))
            Fault(level->gameObject(), "the climb at x " + Num(a.x) + " (y " + Num(a.y) + " to " + Num(b.y) +
                                           ") has no AI marker or launcher at it: computer racers stop at its foot");
    }
}
