#pragma once
// One agent that measures paths along the level's route. It never moves by itself: it is placed,
// asked for a path, and read. A path request is answered at once but reported pending until the next
// frame, like an asynchronous path finder, so whoever waits for it waits at least one frame.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/nav/NavRoute.h"

namespace engine {

struct NavMeshPath {
    std::vector<Vector3> corners;
    // Sum of the straight distances between consecutive corners.
    float Length() const;
};

class NavMeshAgent : public Component {
public:
    // The route this agent follows; when unset, the first route on the agent's object, its parents, or
    // elsewhere under its root object.
    Handle<NavRoute> route;
    // A position counts as on the route within this distance of it (x-y plane).
    float captureRadius = 3;

    template <class V>
    void Fields(V& v) {
        v("route", route);
        v("captureRadius", captureRadius);
    }

    // Places the agent without travelling along the route; drops any path. True when the new place is
    // on the route.
    bool Warp(const Vector3& position);
    bool isOnNavMesh() const;

    // The path from the agent's place to the target, at once. False (and an empty path) when the agent
    // is off the route, disabled, or the target is not within the capture radius of the route.
    bool CalculatePath(const Vector3& target, NavMeshPath& out) const;
    // Requests a path to the target. False when refused (as CalculatePath); otherwise the path is
    // pending until the next frame and then available through path().
    bool SetDestination(const Vector3& target);
    bool pathPending() const;
    bool hasPath() const;
    // The current path; empty while pending or when there is none.
    const NavMeshPath& path() const;
    float remainingDistance() const { return path().Length(); }
    void ResetPath();

    // The route in use (resolving the default once); nullptr when the level has none.
    NavRoute* Route() const;

private:
    bool OnRoute(const Vector3& p, RouteProjection* proj) const;

    NavMeshPath current;
    bool requested = false;
    uint64_t requestFrame = 0;
    mutable Handle<NavRoute> foundRoute;  // the default route, once looked up
    mutable bool missingRouteLogged = false;
};

}  // namespace engine
