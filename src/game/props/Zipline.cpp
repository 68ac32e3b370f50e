/*
 * Works out the rail's geometry afresh from its two end objects on each call, so a moved end
 * counts at once. A missing end gives a neutral result: the point itself, a zero direction or this
 * object's own position. IsRideable is the gate to ask first, because GetClosestPoint and
 * GetZiplineDirection do not check that the ends lie apart.
 */
#include "game/props/Zipline.h"

#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

REGISTER_COMPONENT(Zipline);

using engine::Vector3;

namespace {
Vector3 Flat(const Vector3& v) { return {v.x, v.y, 0}; }
}  // namespace

Vector3 Zipline::GetClosestPoint(const Vector3& point) const {
    engine::Object* s = startPosition.Get();
    engine::Object* f = finishPosition.Get();
    if (!s || !f) return point;
    const Vector3 start = s->transform().position();
    const Vector3 line = Flat(f->transform().position()) - Flat(start);
    const Vector3 unit = line.normalized();
    // |v| cos(angle) is the dot with the unit line; no acos trouble when the point is on the start.
    const float length = Vector3::Dot(Flat(point) - Flat(start), unit);
    // For a rail from (0,0,2) to (10,0,5) and the point (4,3,0), length is 4 and the result
    // (4,0,2).
    return start + unit * length;
}

Vector3 Zipline::GetZiplineDirection() const {
    engine::Object* s = startPosition.Get();
    engine::Object* f = finishPosition.Get();
    if (!s || !f) return Vector3::zero();
    Vector3 d = (f->transform().position() - s->transform().position()).normalized();
    // Depth goes after normalizing, so the length is 1 only when both ends share a depth: an
    // offset of (3,0,4) gives (0.6,0,0).
    d.z = 0;
    return d;
}

Vector3 Zipline::GetFinishPosition() const {
    engine::Object* f = finishPosition.Get();
    return f ? f->transform().position() : transform().position();
}

void Zipline::CalculateFullTime() const {
    engine::Object* s = startPosition.Get();
    engine::Object* f = finishPosition.Get();
    if (!s || !f || !(speedMultiplier > 0)) return;
    // A 95 unit rail with factor 2 takes 95 / 19 = 5 seconds.
    float t = Vector3::Distance(f->transform().position(), s->transform().position()) / (speedMultiplier * 9.5f);
    engine::Log::Info(std::to_string(t));
}

bool Zipline::IsRideable() const {
    engine::Object* s = startPosition.Get();
    engine::Object* f = finishPosition.Get();
    const char* fault = nullptr;
    if (!s || !f)
        fault = "an end is missing";
    else if ((Flat(f->transform().position()) - Flat(s->transform().position())).sqrMagnitude() < 1e-6f)
        fault = "its ends meet";
    else if (!std::isfinite(speedMultiplier) || !(speedMultiplier > 0))
        fault = "its speed factor is not positive";
    if (!fault) return true;
    if (!reported) {
        // Never cleared here, so a later, different fault on the same rail stays silent too.
        reported = true;
        engine::Log::Warning("zipline '" + engine::Excerpt(gameObject() ? gameObject()->name : std::string("?")) +
                             "' takes no racer: " + fault);
    }
    return false;
}

void Zipline::PlaceHandle(const Vector3& over) {
    if (engine::Object* h = handle.Get()) h->transform().SetPosition(GetClosestPoint(over));
}
