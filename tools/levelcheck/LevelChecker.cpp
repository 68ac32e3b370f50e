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
#include "game/props/LadderPlatform.h"
#include "game/props/PolePlatform.h"
#include "game/props/Ramp.h"
#include "game/props/Rope.h"
#include "game/props/SlidePlatform.h"
#include "game/props/SpeedArea.h"
#include "game/props/Swing.h"
#include "game/props/Teleport.h"
#include "game/props/Trampoline.h"
#include "game/props/Zipline.h"
#include "game/racers/Controller.h"
#include "game/standings/NavMeshManager.h"
#include "game/racers/TriggerInfo.h"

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

}  // namespace

// ------------------------------------------------------------------------------------------------

std::vector<std::string> LevelChecker::CheckFile(const std::string& path) {
    LevelChecker checker(path);
    engine::Engine::Reset();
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
    CheckCourse(root);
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

void LevelChecker::CheckCourse(Object* root) {
    Level* level = root->GetComponent<Level>();
    std::vector<SolidBox> solids;
    std::vector<const engine::Collider*> markers, launchers;
    for (Object* o : Tree(root, true)) {
        for (auto* c : CollidersOf(o)) {
            if (!c->enabled()) continue;
            if (!c->isTrigger && OnGroundLayer(o)) solids.push_back(MakeBox(c));
            if (c->isTrigger && o->layer == Controller::kAIMarkerLayer) markers.push_back(c);
            if (c->isTrigger && IsLauncher(o)) launchers.push_back(c);
        }
    }
    // Distance from p straight down to the nearest solid top (that solid in *top); negative when none.
    auto below = [&](const Vector3& p, const SolidBox** inside, const SolidBox** top = nullptr) {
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
    // A marker or launcher touched by the route in [from, to] (route distances).
    auto aidBetween = [&](float from, float to) {
        for (const Sample& s : samples)
            if (s.along >= from && s.along <= to && (touches(markers, s.p) || touches(launchers, s.p))) return true;
        return false;
    };

    // Gaps: a stretch of level route with open space under the racer's feet, reached by running
    // (not thrown there by a launcher or a climb), after which the route goes on at about the same
    // height (a drop, where the route goes down, needs no jump).
    auto open = [&](const Sample& s) { return s.level && (s.depth < 0 || s.depth - kCentreHeight > 1.0f); };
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
        if (!aidBetween(before.along - kMarkerLead, before.along))
            Fault(level->gameObject(), span + " has no AI marker before it: computer racers jump only at markers");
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
