/*
 * Loads one level into the engine, runs the jump predictor over its props and AI markers, and
 * writes the shapes with the predicted paths as a side-view PNG. RenderLevelPreview drives the
 * run, while the helpers before it map world units to pixels through one Canvas or answer small
 * questions about the level. The order of its steps matters: a frame runs first so that props
 * build their parts, and all paths are computed before the scale is fixed because they can widen
 * the view. The legend is laid out before the surface is made, as its rows add to the height.
 * Engine and predictor are global state, so previews must be made one after another.
 */
#include "LevelPreview.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavRoute.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/flow/Level.h"
#include "game/props/AirBootsPlatform.h"
#include "game/props/LadderPlatform.h"
#include "game/props/PolePlatform.h"
#include "game/props/Rope.h"
#include "game/props/SlidePlatform.h"
#include "game/props/Swing.h"
#include "game/props/Trampoline.h"
#include "game/props/Zipline.h"
#include "game/racers/Controller.h"
#include "game/racers/PhysicsSimulation.h"
#include "game/racers/TriggerInfo.h"

using engine::Vector3;

namespace {

struct Rgb {
    Uint8 r, g, b;
};
const Rgb kBackground{24, 26, 34};
const Rgb kGrid{44, 48, 60};
const Rgb kGround{120, 132, 150};
const Rgb kSolidProp{214, 140, 60};
const Rgb kTrigger{150, 110, 220};
const Rgb kMarker{235, 210, 70};
const Rgb kRoute{235, 235, 235};
const Rgb kTrampolinePath{80, 220, 120};
const Rgb kSlidePath{255, 85, 110};
const Rgb kRidePath{220, 110, 255};
const Rgb kJumpPath{90, 190, 255};
const Rgb kZipline{40, 225, 200};
const Rgb kLadder{190, 240, 60};
const Rgb kAirBoots{255, 130, 40};
const Rgb kText{230, 230, 230};

// Maps world units to pixels and draws on a surface that the caller creates and frees. World y
// grows upwards but picture rows grow downwards, so Y measures from maxY. One scale serves both
// axes, which keeps angles true. With minX -10, scale 20 and margin 40, world x 5 lands in column
// 40 + 15 * 20 = 340. All fields must be set before anything is drawn.
struct Canvas {
    SDL_Surface* s = nullptr;
    float minX = 0, maxY = 0, scale = 1;
    int margin = 40, top = 0;

    int X(float x) const { return margin + static_cast<int>(std::lround((x - minX) * scale)); }
    int Y(float y) const { return top + static_cast<int>(std::lround((maxY - y) * scale)); }
    Uint32 Map(Rgb c) const { return SDL_MapRGB(s->format, c.r, c.g, c.b); }
    // Sizes below one pixel are raised to one, so thin shapes stay visible at small scales. SDL
    // clips the rectangle to the surface, so callers may pass positions outside the picture.
    void Fill(int x, int y, int w, int h, Rgb c) {
        SDL_Rect r{x, y, std::max(w, 1), std::max(h, 1)};
        SDL_FillRect(s, &r, Map(c));
    }
    // A convex polygon in world units, filled by scanlines.
    void FillPolygon(const std::vector<Vector3>& pts, Rgb c) {
        // Pixel positions stay fractional here, so slanted edges are rounded once, at the end of
        // each row, and not at every corner.
        std::vector<std::pair<float, float>> p;
        for (auto& v : pts) p.push_back({(v.x - minX) * scale + margin, (maxY - v.y) * scale + top});
        float y0 = 1e9f, y1 = -1e9f;
        for (auto& q : p) y0 = std::min(y0, q.second), y1 = std::max(y1, q.second);
        for (int y = static_cast<int>(std::floor(y0)); y <= static_cast<int>(std::ceil(y1)); ++y) {
            // Each row is sampled at its middle. Only the leftmost and rightmost crossings are
            // kept, which is why the polygon must be convex: a notch would be filled over.
            float lo = 1e9f, hi = -1e9f, fy = y + 0.5f;
            for (size_t i = 0; i < p.size(); ++i) {
                auto a = p[i], b = p[(i + 1) % p.size()];
                // The test is half-open: a corner exactly on the sample line belongs to one side
                // only, and a level edge never passes, so the division below cannot be by zero.
                if ((a.second <= fy && b.second > fy) || (b.second <= fy && a.second > fy)) {
                    float x = a.first + (fy - a.second) / (b.second - a.second) * (b.first - a.first);
                    lo = std::min(lo, x), hi = std::max(hi, x);
                }
            }
            // A row without crossings keeps lo above hi and is skipped. Otherwise lo 10.2 and hi
            // 14.6 fill columns 10 to 14: start 10, width 4 + 1.
            if (lo <= hi) Fill(static_cast<int>(std::lround(lo)), y, static_cast<int>(std::lround(hi - lo)) + 1, 1, c);
        }
    }
    // The index wraps round, so the last point is joined back to the first and the outline closes.
    void PolyLine(const std::vector<Vector3>& pts, Rgb c, int t) {
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vector3& a = pts[i];
            const Vector3& b = pts[(i + 1) % pts.size()];
            Line(X(a.x), Y(a.y), X(b.x), Y(b.y), c, t);
        }
    }
    // x1 and y1 lie just outside the frame, and the thickness t grows inwards from all four sides.
    void Outline(int x0, int y0, int x1, int y1, Rgb c, int t = 1) {
        Fill(x0, y0, x1 - x0, t, c);
        Fill(x0, y1 - t, x1 - x0, t, c);
        Fill(x0, y0, t, y1 - y0, c);
        Fill(x1 - t, y0, t, y1 - y0, c);
    }
    // run carries the dash pattern on from one piece of a path to the next: a path of many short
    // pieces would otherwise draw every piece from the start of a dash, solid.
    void Line(int x0, int y0, int x1, int y1, Rgb c, int t = 2, int dash = 0, int* run = nullptr) {
        // Stepping along the longer axis moves at most one pixel per step on either axis, so the
        // line has no holes.
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        const int from = run ? *run : 0;
        // The loop visits n + 1 points but run grows by n, because the last point of one piece is
        // the first of the next and must count once in the pattern.
        if (run) *run += n;
        for (int i = 0; i <= n; ++i) {
            // With dash 5, steps 0 to 4 are drawn, 5 to 9 left out, and 10 drawn again. Dash 0
            // gives a solid line.
            if (dash > 0 && ((from + i) / dash) % 2 == 1) continue;
            // When both ends fall on the same pixel n is 0, and a single dot is drawn without
            // dividing.
            float f = n ? static_cast<float>(i) / n : 0;
            int x = x0 + static_cast<int>(std::lround((x1 - x0) * f));
            int y = y0 + static_cast<int>(std::lround((y1 - y0) * f));
            Fill(x - t / 2, y - t / 2, t, t, c);
        }
    }
    // An empty path draws nothing and a single point only the end square. The route is drawn
    // through here too, so it also ends in a square.
    void Path(const std::vector<Vector3>& p, Rgb c, int t = 2, int dash = 0) {
        int run = 0;
        for (size_t i = 0; i + 1 < p.size(); ++i)
            Line(X(p[i].x), Y(p[i].y), X(p[i + 1].x), Y(p[i + 1].y), c, t, dash, &run);
        if (!p.empty()) Fill(X(p.back().x) - 3, Y(p.back().y) - 3, 7, 7, c);  // the landing
    }
};

// x and y are the top-left corner of the text. Without a font, or when rendering fails, the text
// is left out and the rest of the picture is still drawn.
void Text(Canvas& cv, TTF_Font* font, const std::string& text, int x, int y, Rgb c) {
    if (!font) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!t) return;
    SDL_Rect dst{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, cv.s, &dst);
    SDL_FreeSurface(t);
}

// Returns the first of these fonts that opens, or null when none does; Text and LayOutKeys both
// accept null. The caller closes the font.
TTF_Font* OpenFont(int size) {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/TTF/DejaVuSans.ttf"})
        if (TTF_Font* font = TTF_OpenFont(f, size)) return font;
    return nullptr;
}

// A path that maps to an asset is loaded as one, any other straight from disk. Problems are added
// to errors, and the caller rejects the level if there is even one.
std::vector<engine::Object*> Load(const std::string& path, std::vector<std::string>& errors) {
    if (auto asset = engine::Resources::AssetPathOf(path)) return engine::Scene::LoadFile(*asset, nullptr, errors);
    return engine::Scene::LoadDiskFile(path, nullptr, errors);
}

// The slide's surface a quarter of the way down from its high end (against its exit direction).
bool SlideHighEnd(SlidePlatform& slide, Vector3* entry) {
    auto* c = slide.gameObject()->GetComponent<engine::Collider>();
    if (!c) return false;
    engine::Bounds b = c->bounds();
    // For a slide spanning x 10 to 18, an exit to the right gives 10 + 2 = 12 and an exit to the
    // left 18 - 2 = 16.
    float x = slide.exitDirection.x >= 0 ? b.min().x + b.size.x * 0.25f : b.max().x - b.size.x * 0.25f;
    engine::RaycastHit hit;
    // The ray starts 1 unit above the bounds and is 2 units longer than they are high, so it ends
    // 1 unit below them. Other objects can share the slide's layer, so the hit must carry a
    // SlidePlatform too. On failure entry is left untouched.
    if (!engine::Physics::Raycast({x, b.max().y + 1, 0}, Vector3::down(), &hit, b.size.y + 2,
                                  1 << slide.gameObject()->layer) ||
        !hit.collider || !hit.collider->gameObject()->GetComponent<SlidePlatform>())
        return false;
    *entry = hit.point;
    return true;
}

// The shape's outline in the side view: a box's four corners as placed (rotation included), any
// other shape by its bounds.
std::vector<Vector3> SideOutline(engine::Collider* c) {
    if (auto* box = dynamic_cast<engine::BoxCollider*>(c)) {
        engine::Transform& t = c->transform();
        Vector3 h = box->size * 0.5f;
        std::vector<Vector3> out;
        // The corners go round the box in order, so neighbours in the list share an edge.
        // FillPolygon and PolyLine both depend on that; a crossed order would draw a bow tie.
        for (auto [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            out.push_back(t.TransformPoint(box->center + Vector3(h.x * sx, h.y * sy, 0)));
        return out;
    }
    engine::Bounds b = c->bounds();
    return {{b.min().x, b.min().y, 0}, {b.max().x, b.min().y, 0}, {b.max().x, b.max().y, 0}, {b.min().x, b.max().y, 0}};
}

// The way the course runs at p: along the nearest leg of the route that goes sideways.
SideDirection RunDirectionAt(const std::vector<Vector3>& route, const Vector3& p, SideDirection fallback) {
    float best = 1e30f;
    // The fallback stays when the route is empty or has no leg that goes sideways.
    SideDirection dir = fallback;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        Vector3 a = route[i], b = route[i + 1];
        // A leg with less than half a unit of sideways travel is a climb or a drop and says
        // nothing about left or right.
        if (std::fabs(b.x - a.x) < 0.5f) continue;
        Vector3 ab = b - a;
        // t is the nearest point's place along the leg, held between its ends. For a leg from (0,
        // 0) to (10, 0) and p at (4, 3), t is 40 / 100 = 0.4 and the squared distance 9.
        float t = std::clamp(Vector3::Dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-6f), 0.0f, 1.0f);
        float d = (a + ab * t - p).sqrMagnitude();
        // On a tie the earlier leg wins.
        if (d < best) {
            best = d;
            dir = b.x > a.x ? SideDirection::right : SideDirection::left;
        }
    }
    return dir;
}

// A ladder's two rails and its rungs along the line from a to b.
void DrawLadder(Canvas& cv, const Vector3& a, const Vector3& b) {
    Vector3 d = b - a;
    // Depth is dropped so that the length and the sideways offset are those seen in the picture.
    d.z = 0;
    const float len = d.magnitude();
    // Ends that coincide in the side view give no direction, and dividing by the length would
    // fail.
    if (len < 1e-3f) return;
    d = d / len;
    // The offset is at right angles to the ladder, so rails stand 0.7 units apart and rungs tilt
    // with a leaning ladder.
    const Vector3 side = Vector3(-d.y, d.x, 0) * 0.35f;
    for (float s : {-1.0f, 1.0f}) {
        Vector3 p = a + side * s, q = b + side * s;
        cv.Line(cv.X(p.x), cv.Y(p.y), cv.X(q.x), cv.Y(q.y), kLadder, 3);
    }
    // A ladder 3 units long gets five rungs, at 0.3, 0.9, 1.5, 2.1 and 2.7.
    for (float t = 0.3f; t < len; t += 0.6f) {
        Vector3 p = a + d * t - side, q = a + d * t + side;
        cv.Line(cv.X(p.x), cv.Y(p.y), cv.X(q.x), cv.Y(q.y), kLadder, 2);
    }
}

// An upward arrow from p, h units long.
void DrawLift(Canvas& cv, const Vector3& p, float h) {
    const int x = cv.X(p.x), y0 = cv.Y(p.y), y1 = cv.Y(p.y + h);
    // The head scales with the picture but never drops below 4 pixels: at scale 20 it is 6, at
    // scale 8 it would be 2 and becomes 4.
    const int head = std::max(4, static_cast<int>(std::lround(0.3f * cv.scale)));
    cv.Line(x, y0, x, y1, kAirBoots, 2);
    cv.Line(x - head, y1 + head, x, y1, kAirBoots, 2);
    cv.Line(x + head, y1 + head, x, y1, kAirBoots, 2);
}

// The rides whose shapes alone say little from the side: the zipline's rail end to end with its
// posts, the ladder up its rail, and the air-boots pad with the lift it gives.
void DrawRides(Canvas& cv) {
    // Gives the position of a handle's object, or returns false and leaves out untouched when the
    // handle yields none. Ziplines and ladders lacking an end are not drawn.
    auto end = [](const engine::Handle<engine::Object>& h, Vector3* out) {
        engine::Object* o = h.Get();
        if (o) *out = o->transform().position();
        return o != nullptr;
    };
    for (Zipline* z : engine::Engine::FindObjectsOfType<Zipline>()) {
        Vector3 a, b;
        if (!end(z->startPosition, &a) || !end(z->finishPosition, &b)) continue;
        cv.Line(cv.X(a.x), cv.Y(a.y), cv.X(b.x), cv.Y(b.y), kZipline, 4);
        for (const Vector3& p : {a, b}) cv.Fill(cv.X(p.x) - 5, cv.Y(p.y) - 5, 11, 11, kZipline);
    }
    for (LadderPlatform* l : engine::Engine::FindObjectsOfType<LadderPlatform>()) {
        Vector3 a, b;
        if (end(l->startPosition, &a) && end(l->finishPosition, &b)) DrawLadder(cv, a, b);
    }
    for (AirBootsPlatform* pad : engine::Engine::FindObjectsOfType<AirBootsPlatform>()) {
        auto* c = pad->gameObject()->GetComponent<engine::Collider>();
        if (!c) continue;
        engine::Bounds b = c->bounds();
        // Covers the shape already drawn for the pad, since DrawRides runs after the collider
        // loop.
        cv.FillPolygon(SideOutline(c), kAirBoots);
        const float w = b.size.x;
        for (float f : {0.25f, 0.5f, 0.75f}) DrawLift(cv, {b.min().x + w * f, b.max().y + 0.2f, 0}, 1.6f);
    }
}

enum class Mark { Filled, Line, Ladder, Lift };
// One legend entry. The dash is used only by Mark::Line.
struct Key {
    Rgb c;
    const char* label;
    Mark mark;
    int dash;
};
// The dashes and colours repeat those given to the paths when they are collected and drawn, so a
// change there must be made here as well. The order here is the order in the legend.
const Key kKeys[] = {{kGround, "ground", Mark::Filled, 0},
                     {kSolidProp, "solid prop (slide, ramp)", Mark::Filled, 0},
                     {kTrigger, "ride trigger", Mark::Line, 0},
                     {kMarker, "AI marker", Mark::Line, 0},
                     {kRoute, "route", Mark::Line, 5},
                     {kTrampolinePath, "trampoline path", Mark::Line, 0},
                     {kSlidePath, "slide path", Mark::Line, 0},
                     {kRidePath, "pole path", Mark::Line, 0},
                     {kRidePath, "rope path", Mark::Line, 6},
                     {kRidePath, "swing exit path", Mark::Line, 3},
                     {kJumpPath, "jump at AI marker", Mark::Line, 0},
                     {kJumpPath, "double jump", Mark::Line, 4},
                     {kZipline, "zipline rail", Mark::Line, 0},
                     {kLadder, "ladder", Mark::Ladder, 0},
                     {kAirBoots, "air boots pad", Mark::Lift, 0}};

// The legend's keys in rows across the picture: the top-left corner of each, and the rows used.
int LayOutKeys(TTF_Font* font, int width, int margin, std::vector<std::pair<int, int>>* at) {
    // The returned x positions include the margin, while y is relative to the first row. Pass null
    // for at to get only the row count.
    int x = margin, row = 0;
    for (const Key& k : kKeys) {
        int w = 0;
        if (font) TTF_SizeUTF8(font, k.label, &w, nullptr);
        // 28 pixels hold the symbol and its gap to the label, 24 separate it from the next key.
        // RenderLevelPreview draws labels at the same 28.
        w += 28 + 24;
        // With width 400 and margin 40 the limit is 360, so a key 92 wide at x 300 moves to the
        // next row. The first key of a row never wraps, however wide, as that would only leave an
        // empty row.
        if (x > margin && x + w > width - margin) x = margin, ++row;
        if (at) at->push_back({x, row * 26});
        x += w;
    }
    return row + 1;
}

bool IsRide(engine::Object* o) {
    return o->GetComponent<PolePlatform>() || o->GetComponent<Rope>() || o->GetComponent<Swing>() ||
           o->GetComponent<PlatformBase>();
}

}  // namespace

// On failure ok stays false and error holds the reason. The width must exceed both margins
// together, 80 pixels, or the scale is no longer positive.
PreviewResult RenderLevelPreview(const std::string& levelPath, const std::string& outPng, int width) {
    PreviewResult result;
    // The searches below take in whatever the engine holds, so objects left from an earlier level
    // would be drawn with this one.
    engine::Engine::Reset();
    engine::Prefab::ClearCache();
    std::vector<std::string> errors;
    auto roots = Load(levelPath, errors);
    if (!errors.empty() || roots.empty()) {
        result.error = errors.empty() ? "nothing to draw" : errors.front();
        return result;
    }
    engine::Engine::RunFrame(1.0f / 60);  // Awake and Start: ropes and the like build their parts

    // The level's extent from its solid and trigger shapes.
    auto colliders = engine::Engine::FindObjectsOfType<engine::Collider>();
    // The limits start inside out, so the first collider sets all four. If none counts, minX stays
    // above maxX, which is tested below.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (engine::Collider* c : colliders) {
        if (!c->isActiveAndEnabled() || c->gameObject()->layer == Controller::kRacerLayer) continue;
        engine::Bounds b = c->bounds();
        minX = std::min(minX, b.min().x), maxX = std::max(maxX, b.max().x);
        minY = std::min(minY, b.min().y), maxY = std::max(maxY, b.max().y);
    }
    if (minX > maxX) {
        result.error = "the level has no colliders";
        return result;
    }
    minY -= 2, maxY += 6;

    // Every preview first: the paths may reach past the shapes.
    struct Drawn {
        std::vector<Vector3> path;
        Rgb colour;
        int dash;
    };
    // Paths wait here because the canvas has no scale until all of them are known.
    std::vector<Drawn> drawn;
    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    sim->RebuildWorld();
    if (Level* level = engine::Engine::FindObjectOfType<Level>())
        sim->startDirection = level->startDirection.x < 0 ? SideDirection::left : SideDirection::right;
    for (Trampoline* pad : engine::Engine::FindObjectsOfType<Trampoline>()) {
        sim->CalculatePaths(*pad);
        for (auto& p : pad->paths) drawn.push_back({p, kTrampolinePath, 0});
    }
    for (SlidePlatform* slide : engine::Engine::FindObjectsOfType<SlidePlatform>()) {
        engine::LogCapture quiet;  // a slide without distance ends is previewed from its high end instead
        sim->CalculateJumpPath(*slide);
        // The fallback calls the slide simulation directly with an entry point found by raycast,
        // then resets the predictor's player before the next prop.
        if (slide->jumpPath.empty()) {
            Vector3 entry;
            if (SlideHighEnd(*slide, &entry)) {
                slide->jumpPath = sim->SliderSimulation(entry, *slide);
                sim->ResetPlayer();
            }
        }
        drawn.push_back({slide->jumpPath, kSlidePath, 0});
    }
    for (PolePlatform* pole : engine::Engine::FindObjectsOfType<PolePlatform>()) {
        sim->CalculateJumpPath(*pole);
        drawn.push_back({pole->path, kRidePath, 0});
    }
    for (Rope* rope : engine::Engine::FindObjectsOfType<Rope>()) {
        if (rope->GetParentRope()) continue;  // a segment of a chain: the chain's template stands for it
        rope->CalculateJumpPath();
        drawn.push_back({rope->jumpPath, kRidePath, 6});
    }
    for (SwingRotate* pivot : engine::Engine::FindObjectsOfType<SwingRotate>()) {
        pivot->CalculateJumpPath();
        drawn.push_back({pivot->jumpPath, kRidePath, 3});
    }
    std::vector<Vector3> route;
    if (auto* r = engine::Engine::FindObjectOfType<engine::NavRoute>()) route = r->WorldPoints();
    std::vector<engine::Bounds> markers;
    // Marker outlines are collected in this block too, so without a proxy neither they nor their
    // jumps appear.
    if (CollisionCheck* proxy = sim->Proxy()) {
        for (TriggerInfo* m : engine::Engine::FindObjectsOfType<TriggerInfo>()) {
            if (auto* c = m->gameObject()->GetComponent<engine::Collider>()) markers.push_back(c->bounds());
            // The proxy is placed, snapped to the ground, marked as standing and given its
            // direction before the simulation runs, so each marker sets up its own start and does
            // not inherit the last one's end.
            proxy->SetPlayerPosition(m->transform().position());
            sim->SnapGround();
            proxy->SetPlayerState(PlayerState::OnGround);
            sim->startDirection = RunDirectionAt(route, m->transform().position(), sim->startDirection);
            // Climbing markers stand in chimneys: jump from wall to wall up to the top.
            if (m->isClimbingUp || m->isPerfectClimbingUp) sim->ClimbWall();
            else sim->JumpSimulation();
            // The path is copied before DoubleJump runs, because that leaves its result in the
            // same recordedPath.
            drawn.push_back({sim->recordedPath, kJumpPath, 0});
            if (m->isDoubleJump) {
                sim->DoubleJump();
                drawn.push_back({sim->recordedPath, kJumpPath, 4});
            }
        }
    }
    // Paths widen the view a little, but one that falls off the level is cut at the frame.
    const float loX = minX - 10, hiX = maxX + 10, loY = minY - 10, hiY = maxY + 10;
    for (auto& d : drawn) {
        // Fewer than two points make no line, so such a path neither counts nor widens the view.
        if (d.path.size() < 2) continue;
        ++result.paths;
        for (auto& p : d.path) {
            // If the shapes end at x 100, a path reaching 104 widens the view to 104, but one
            // reaching 300 only to the limit of 110.
            minX = std::clamp(std::min(minX, p.x), loX, hiX), maxX = std::clamp(std::max(maxX, p.x), loX, hiX);
            minY = std::clamp(std::min(minY, p.y - 1), loY, hiY), maxY = std::clamp(std::max(maxY, p.y + 1), loY, hiY);
        }
    }

    Canvas cv;
    cv.minX = minX;
    cv.maxY = maxY;
    // The width alone sets the scale: 1800 pixels less two margins leave 1720, so a level 172
    // units wide gets 10 pixels per unit. The lower bound of 1 keeps a very narrow level from
    // dividing by almost nothing.
    cv.scale = (width - 2.0f * cv.margin) / std::max(maxX - minX, 1.0f);
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = OpenFont(16);
    TTF_Font* small = OpenFont(12);
    std::vector<std::pair<int, int>> keyAt;
    // This call also fills keyAt, which the legend uses at the end.
    const int legendH = 40 + 26 * LayOutKeys(font, width, cv.margin, &keyAt);
    cv.top = 30;
    int plotH = static_cast<int>(std::ceil((maxY - minY) * cv.scale));
    // A plot of 400 rows with two legend rows gives 30 + 400 + 40 + 92 = 562.
    int height = std::min(cv.top + plotH + 40 + legendH, 12000);
    cv.s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!cv.s) {
        result.error = std::string("no surface: ") + SDL_GetError();
        if (font) TTF_CloseFont(font);
        if (small) TTF_CloseFont(small);
        return result;
    }
    cv.Fill(0, 0, width, height, kBackground);

    // Grid every 10 units, labelled along the bottom: the scale.
    int plotBottom = cv.Y(minY);
    // Starts at the first multiple of ten inside the view: minX -23 gives -20.
    for (float x = std::ceil(minX / 10) * 10; x <= maxX; x += 10) {
        cv.Fill(cv.X(x), cv.top, 1, plotBottom - cv.top, kGrid);
        Text(cv, small, std::to_string(static_cast<int>(x)), cv.X(x) + 2, plotBottom + 2, kGrid.r ? Rgb{150, 150, 160} : kText);
    }
    for (float y = std::ceil(minY / 10) * 10; y <= maxY; y += 10) {
        cv.Fill(cv.margin, cv.Y(y), width - 2 * cv.margin, 1, kGrid);
        Text(cv, small, std::to_string(static_cast<int>(y)), 4, cv.Y(y) - 7, Rgb{150, 150, 160});
    }

    // Later drawing covers earlier: shapes first, then rides, markers, the route, and the
    // predicted paths on top.
    for (engine::Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        engine::Object* o = c->gameObject();
        int layer = o->layer;
        // Markers are left out here because they get their own outlines from the bounds collected
        // above.
        if (layer == Controller::kRacerLayer || layer == Controller::kAIMarkerLayer) continue;
        std::vector<Vector3> outline = SideOutline(c);
        // Solids are filled but triggers only outlined, so a trigger does not hide what it
        // overlaps.
        if (!c->isTrigger) {
            cv.FillPolygon(outline, layer == Controller::kSolidPropLayer ? kSolidProp : kGround);
        } else {
            Rgb col = o->GetComponent<Trampoline>() ? kTrampolinePath : IsRide(o) ? kTrigger : Rgb{110, 110, 130};
            cv.PolyLine(outline, col, 2);
        }
    }
    DrawRides(cv);
    // Outline leaves out its far column and row, hence the added 1.
    for (auto& b : markers)
        cv.Outline(cv.X(b.min().x), cv.Y(b.max().y), cv.X(b.max().x) + 1, cv.Y(b.min().y) + 1, kMarker, 2);

    for (engine::NavRoute* route : engine::Engine::FindObjectsOfType<engine::NavRoute>())
        cv.Path(route->WorldPoints(), kRoute, 1, 5);
    for (auto& d : drawn)
        if (d.path.size() >= 2) cv.Path(d.path, d.colour, 2, d.dash);

    // Legend.
    int ly = plotBottom + 24;
    // The 24 rows above this hold the grid labels, so a caller can cut the picture here to
    // separate plot and legend.
    result.legendTop = ly;
    Text(cv, font, levelPath + "  (grid: 10 units)", cv.margin, ly, kText);
    // keyAt was filled in the order of kKeys, so one index serves both.
    for (size_t i = 0; i < std::size(kKeys); ++i) {
        const Key& k = kKeys[i];
        const int kx = keyAt[i].first, ky = ly + 28 + keyAt[i].second;
        switch (k.mark) {
            case Mark::Filled: cv.Fill(kx, ky + 3, 22, 12, k.c); break;
            case Mark::Line: cv.Line(kx, ky + 9, kx + 22, ky + 9, k.c, 3, k.dash); break;
            case Mark::Ladder:
                cv.Fill(kx + 4, ky + 1, 3, 16, k.c), cv.Fill(kx + 15, ky + 1, 3, 16, k.c);
                for (int r = 0; r < 3; ++r) cv.Fill(kx + 4, ky + 4 + 5 * r, 14, 2, k.c);
                break;
            case Mark::Lift:
                cv.Fill(kx, ky + 12, 22, 6, k.c);
                cv.Line(kx + 11, ky + 11, kx + 11, ky, k.c, 2);
                cv.Line(kx + 7, ky + 4, kx + 11, ky, k.c, 2), cv.Line(kx + 15, ky + 4, kx + 11, ky, k.c, 2);
                break;
        }
        Text(cv, font, k.label, kx + 28, ky, kText);
    }
    if (font) TTF_CloseFont(font);
    if (small) TTF_CloseFont(small);

    // The result is kept because the error text must be read and the surface freed before
    // returning.
    bool saved = IMG_SavePNG(cv.s, outPng.c_str()) == 0;
    if (!saved) result.error = std::string("could not write the picture: ") + SDL_GetError();
    result.ok = saved;
    result.width = width;
    result.height = height;
    SDL_FreeSurface(cv.s);
    // The global predictor goes together with the scene it was built from, so neither carries over
    // to the next preview.
    PhysicsSimulation::ForgetInstance();
    engine::Engine::Reset();
    return result;
}
