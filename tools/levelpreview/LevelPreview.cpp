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
#include "game/props/PolePlatform.h"
#include "game/props/Rope.h"
#include "game/props/SlidePlatform.h"
#include "game/props/Swing.h"
#include "game/props/Trampoline.h"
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
const Rgb kText{230, 230, 230};

struct Canvas {
    SDL_Surface* s = nullptr;
    float minX = 0, maxY = 0, scale = 1;
    int margin = 40, top = 0;

    int X(float x) const { return margin + static_cast<int>(std::lround((x - minX) * scale)); }
    int Y(float y) const { return top + static_cast<int>(std::lround((maxY - y) * scale)); }
    Uint32 Map(Rgb c) const { return SDL_MapRGB(s->format, c.r, c.g, c.b); }
    void Fill(int x, int y, int w, int h, Rgb c) {
        SDL_Rect r{x, y, std::max(w, 1), std::max(h, 1)};
        SDL_FillRect(s, &r, Map(c));
    }
    // A convex polygon in world units, filled by scanlines.
    void FillPolygon(const std::vector<Vector3>& pts, Rgb c) {
        std::vector<std::pair<float, float>> p;
        for (auto& v : pts) p.push_back({(v.x - minX) * scale + margin, (maxY - v.y) * scale + top});
        float y0 = 1e9f, y1 = -1e9f;
        for (auto& q : p) y0 = std::min(y0, q.second), y1 = std::max(y1, q.second);
        for (int y = static_cast<int>(std::floor(y0)); y <= static_cast<int>(std::ceil(y1)); ++y) {
            float lo = 1e9f, hi = -1e9f, fy = y + 0.5f;
            for (size_t i = 0; i < p.size(); ++i) {
                auto a = p[i], b = p[(i + 1) % p.size()];
                if ((a.second <= fy && b.second > fy) || (b.second <= fy && a.second > fy)) {
                    float x = a.first + (fy - a.second) / (b.second - a.second) * (b.first - a.first);
                    lo = std::min(lo, x), hi = std::max(hi, x);
                }
            }
            if (lo <= hi) Fill(static_cast<int>(std::lround(lo)), y, static_cast<int>(std::lround(hi - lo)) + 1, 1, c);
        }
    }
    void PolyLine(const std::vector<Vector3>& pts, Rgb c, int t) {
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vector3& a = pts[i];
            const Vector3& b = pts[(i + 1) % pts.size()];
            Line(X(a.x), Y(a.y), X(b.x), Y(b.y), c, t);
        }
    }
    void Outline(int x0, int y0, int x1, int y1, Rgb c, int t = 1) {
        Fill(x0, y0, x1 - x0, t, c);
        Fill(x0, y1 - t, x1 - x0, t, c);
        Fill(x0, y0, t, y1 - y0, c);
        Fill(x1 - t, y0, t, y1 - y0, c);
    }
    void Line(int x0, int y0, int x1, int y1, Rgb c, int t = 2, int dash = 0) {
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) {
            if (dash > 0 && (i / dash) % 2 == 1) continue;
            float f = n ? static_cast<float>(i) / n : 0;
            int x = x0 + static_cast<int>(std::lround((x1 - x0) * f));
            int y = y0 + static_cast<int>(std::lround((y1 - y0) * f));
            Fill(x - t / 2, y - t / 2, t, t, c);
        }
    }
    void Path(const std::vector<Vector3>& p, Rgb c, int t = 2, int dash = 0) {
        for (size_t i = 0; i + 1 < p.size(); ++i) Line(X(p[i].x), Y(p[i].y), X(p[i + 1].x), Y(p[i + 1].y), c, t, dash);
        if (!p.empty()) Fill(X(p.back().x) - 3, Y(p.back().y) - 3, 7, 7, c);  // the landing
    }
};

void Text(Canvas& cv, TTF_Font* font, const std::string& text, int x, int y, Rgb c) {
    if (!font) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!t) return;
    SDL_Rect dst{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, cv.s, &dst);
    SDL_FreeSurface(t);
}

TTF_Font* OpenFont(int size) {
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/TTF/DejaVuSans.ttf"})
        if (TTF_Font* font = TTF_OpenFont(f, size)) return font;
    return nullptr;
}

std::vector<engine::Object*> Load(const std::string& path, std::vector<std::string>& errors) {
    if (auto asset = engine::Resources::AssetPathOf(path)) return engine::Scene::LoadFile(*asset, nullptr, errors);
    return engine::Scene::LoadDiskFile(path, nullptr, errors);
}

// The slide's surface a quarter of the way down from its high end (against its exit direction).
bool SlideHighEnd(SlidePlatform& slide, Vector3* entry) {
    auto* c = slide.gameObject()->GetComponent<engine::Collider>();
    if (!c) return false;
    engine::Bounds b = c->bounds();
    float x = slide.exitDirection.x >= 0 ? b.min().x + b.size.x * 0.25f : b.max().x - b.size.x * 0.25f;
    engine::RaycastHit hit;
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
    SideDirection dir = fallback;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        Vector3 a = route[i], b = route[i + 1];
        if (std::fabs(b.x - a.x) < 0.5f) continue;
        Vector3 ab = b - a;
        float t = std::clamp(Vector3::Dot(p - a, ab) / std::max(ab.sqrMagnitude(), 1e-6f), 0.0f, 1.0f);
        float d = (a + ab * t - p).sqrMagnitude();
        if (d < best) {
            best = d;
            dir = b.x > a.x ? SideDirection::right : SideDirection::left;
        }
    }
    return dir;
}

bool IsRide(engine::Object* o) {
    return o->GetComponent<PolePlatform>() || o->GetComponent<Rope>() || o->GetComponent<Swing>() ||
           o->GetComponent<PlatformBase>();
}

}  // namespace

PreviewResult RenderLevelPreview(const std::string& levelPath, const std::string& outPng, int width) {
    PreviewResult result;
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
        drawn.push_back({sim->RopeSimulation(rope->transform().position(), *rope), kRidePath, 6});
        sim->ResetPlayer();
    }
    for (Swing* swing : engine::Engine::FindObjectsOfType<Swing>()) {
        drawn.push_back({sim->SwingSimulation(swing->transform().position(), *swing), kRidePath, 3});
        sim->ResetPlayer();
    }
    std::vector<Vector3> route;
    if (auto* r = engine::Engine::FindObjectOfType<engine::NavRoute>()) route = r->WorldPoints();
    std::vector<engine::Bounds> markers;
    if (CollisionCheck* proxy = sim->Proxy()) {
        for (TriggerInfo* m : engine::Engine::FindObjectsOfType<TriggerInfo>()) {
            if (auto* c = m->gameObject()->GetComponent<engine::Collider>()) markers.push_back(c->bounds());
            proxy->SetPlayerPosition(m->transform().position());
            sim->SnapGround();
            proxy->SetPlayerState(PlayerState::OnGround);
            sim->startDirection = RunDirectionAt(route, m->transform().position(), sim->startDirection);
            // Climbing markers stand in chimneys: jump from wall to wall up to the top.
            if (m->isClimbingUp || m->isPerfectClimbingUp) sim->ClimbWall();
            else sim->JumpSimulation();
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
        if (d.path.size() < 2) continue;
        ++result.paths;
        for (auto& p : d.path) {
            minX = std::clamp(std::min(minX, p.x), loX, hiX), maxX = std::clamp(std::max(maxX, p.x), loX, hiX);
            minY = std::clamp(std::min(minY, p.y - 1), loY, hiY), maxY = std::clamp(std::max(maxY, p.y + 1), loY, hiY);
        }
    }

    Canvas cv;
    cv.minX = minX;
    cv.maxY = maxY;
    cv.scale = (width - 2.0f * cv.margin) / std::max(maxX - minX, 1.0f);
    const int legendH = 120;
    cv.top = 30;
    int plotH = static_cast<int>(std::ceil((maxY - minY) * cv.scale));
    int height = std::min(cv.top + plotH + 40 + legendH, 12000);
    cv.s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!cv.s) {
        result.error = std::string("no surface: ") + SDL_GetError();
        return result;
    }
    if (!TTF_WasInit()) TTF_Init();
    TTF_Font* font = OpenFont(16);
    TTF_Font* small = OpenFont(12);
    cv.Fill(0, 0, width, height, kBackground);

    // Grid every 10 units, labelled along the bottom: the scale.
    int plotBottom = cv.Y(minY);
    for (float x = std::ceil(minX / 10) * 10; x <= maxX; x += 10) {
        cv.Fill(cv.X(x), cv.top, 1, plotBottom - cv.top, kGrid);
        Text(cv, small, std::to_string(static_cast<int>(x)), cv.X(x) + 2, plotBottom + 2, kGrid.r ? Rgb{150, 150, 160} : kText);
    }
    for (float y = std::ceil(minY / 10) * 10; y <= maxY; y += 10) {
        cv.Fill(cv.margin, cv.Y(y), width - 2 * cv.margin, 1, kGrid);
        Text(cv, small, std::to_string(static_cast<int>(y)), 4, cv.Y(y) - 7, Rgb{150, 150, 160});
    }

    for (engine::Collider* c : colliders) {
        if (!c->isActiveAndEnabled()) continue;
        engine::Object* o = c->gameObject();
        int layer = o->layer;
        if (layer == Controller::kRacerLayer || layer == Controller::kAIMarkerLayer) continue;
        std::vector<Vector3> outline = SideOutline(c);
        if (!c->isTrigger) {
            cv.FillPolygon(outline, layer == Controller::kSolidPropLayer ? kSolidProp : kGround);
        } else {
            Rgb col = o->GetComponent<Trampoline>() ? kTrampolinePath : IsRide(o) ? kTrigger : Rgb{110, 110, 130};
            cv.PolyLine(outline, col, 2);
        }
    }
    for (auto& b : markers)
        cv.Outline(cv.X(b.min().x), cv.Y(b.max().y), cv.X(b.max().x) + 1, cv.Y(b.min().y) + 1, kMarker, 2);

    for (engine::NavRoute* route : engine::Engine::FindObjectsOfType<engine::NavRoute>())
        cv.Path(route->WorldPoints(), kRoute, 1, 5);
    for (auto& d : drawn)
        if (d.path.size() >= 2) cv.Path(d.path, d.colour, 2, d.dash);

    // Legend.
    int ly = plotBottom + 24;
    Text(cv, font, levelPath + "  (grid: 10 units)", cv.margin, ly, kText);
    struct Key {
        Rgb c;
        const char* label;
        bool filled;
    };
    const Key keys[] = {{kGround, "ground", true},          {kSolidProp, "solid prop (slide, ramp)", true},
                        {kTrigger, "ride trigger", false},  {kMarker, "AI marker", false},
                        {kRoute, "route", false},           {kTrampolinePath, "trampoline path", false},
                        {kSlidePath, "slide path", false},  {kRidePath, "pole / rope / swing path", false},
                        {kJumpPath, "jump at AI marker", false}};
    int kx = cv.margin, ky = ly + 28;
    for (const Key& k : keys) {
        if (k.filled) cv.Fill(kx, ky + 3, 22, 12, k.c);
        else cv.Line(kx, ky + 9, kx + 22, ky + 9, k.c, 3);
        Text(cv, font, k.label, kx + 28, ky, kText);
        int w = 0;
        if (font) TTF_SizeUTF8(font, k.label, &w, nullptr);
        kx += 28 + w + 24;
        if (kx > width - 260) kx = cv.margin, ky += 26;
    }
    if (font) TTF_CloseFont(font);
    if (small) TTF_CloseFont(small);

    bool saved = IMG_SavePNG(cv.s, outPng.c_str()) == 0;
    if (!saved) result.error = std::string("could not write the picture: ") + SDL_GetError();
    result.ok = saved;
    result.width = width;
    result.height = height;
    SDL_FreeSurface(cv.s);
    PhysicsSimulation::ForgetInstance();
    engine::Engine::Reset();
    return result;
}
