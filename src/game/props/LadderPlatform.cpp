/*
 * Answers questions about a ladder's rail from the positions of its two end objects, read anew at
 * each call, so a moved end counts at once. Fault judges whether the data can carry a racer; the
 * geometry methods do not ask it themselves.
 */
#include "game/props/LadderPlatform.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(LadderPlatform);

using engine::Vector3;

// A missing end falls back on the ladder's own place, so the rail degenerates instead of failing.
Vector3 LadderPlatform::StartPoint() const {
    const engine::Object* o = startPosition.Get();
    return o ? o->transform().position() : transform().position();
}

Vector3 LadderPlatform::FinishPoint() const {
    const engine::Object* o = finishPosition.Get();
    return o ? o->transform().position() : transform().position();
}

Vector3 LadderPlatform::GetClosestPoint(const Vector3& point) const {
    const Vector3 start = StartPoint();
    const Vector3 s{start.x, start.y, 0};
    const Vector3 f0 = FinishPoint();
    const Vector3 f{f0.x, f0.y, 0};
    const Vector3 line = f - s;
    const float len = line.magnitude();
    // Ends that coincide in x and y give no length to divide by, so the start point is the answer.
    if (len < 1e-6f) return start;
    const Vector3 unit = line / len;
    // Signed distance from the start. For a rail from (0, 0) to (0, 10) and the point (3, 12) it
    // is 12, which gives (0, 12), beyond the finish.
    const float along = Vector3::Dot(Vector3{point.x, point.y, 0} - s, unit);
    return start + unit * along;
}

Vector3 LadderPlatform::GetLadderDirection() const { return (FinishPoint() - StartPoint()).normalized(); }

const char* LadderPlatform::Fault() const {
    if (!startPosition || !finishPosition) return "has no startPosition or finishPosition";
    // This is a squared length: ends less than 0.0001 apart count as one point.
    if ((FinishPoint() - StartPoint()).sqrMagnitude() < 1e-8f) return "has its two ends in one point";
    if (!std::isfinite(ladderMultiplier) || ladderMultiplier <= 0) return "has no positive ladderMultiplier";
    return nullptr;
}

bool LadderPlatform::ReportFaultOnce() {
    if (reported) return false;
    reported = true;
    return true;
}
