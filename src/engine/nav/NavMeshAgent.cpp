/*
 * Answers path requests by projecting both ends onto one NavRoute and taking the stretch between
 * them. Placement checks and path requests both pass through OnRoute, which gets its route from
 * Route. SetDestination stores the result with the current frame number, and the path readers
 * derive what callers see from that stored state.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

REGISTER_COMPONENT(NavMeshAgent);

namespace {
const NavMeshPath& EmptyPath() {
    static const NavMeshPath empty;
    return empty;
}
}  // namespace

float NavMeshPath::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

NavRoute* NavMeshAgent::Route() const {
    // An assigned route wins over the remembered one; the tree is searched only when neither
    // resolves.
    if (NavRoute* r = route.Get()) return r;
    if (NavRoute* r = foundRoute.Get()) return r;
    Object* o = gameObject();
    if (!o) return nullptr;
    NavRoute* found = o->GetComponentInParent<NavRoute>();
    if (!found) {
        Object* root = o;
        while (root->parent()) root = root->parent();
        found = root->GetComponentInChildren<NavRoute>(true);
    }
    if (found) {
        foundRoute = found;
    } else if (!missingRouteLogged) {
        // Logged once per agent, though later calls still repeat the search.
        missingRouteLogged = true;
        Log::Error("NavMeshAgent on '" + o->name + "' has no route; every position is off the route");
    }
    return found;
}

bool NavMeshAgent::OnRoute(const Vector3& p, RouteProjection* proj) const {
    NavRoute* r = Route();
    if (!r) return false;
    RouteProjection pr = r->Project(p);
    if (!pr.valid || pr.offset > captureRadius) return false;
    if (proj) *proj = pr;
    return true;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    transform().SetPosition(position);
    ResetPath();
    return isOnNavMesh();
}

bool NavMeshAgent::isOnNavMesh() const {
    return isActiveAndEnabled() && OnRoute(transform().position(), nullptr);
}

bool NavMeshAgent::CalculatePath(const Vector3& target, NavMeshPath& out) const {
    out.corners.clear();
    if (!isActiveAndEnabled()) return false;
    RouteProjection from, to;
    if (!OnRoute(transform().position(), &from) || !OnRoute(target, &to)) return false;
    out.corners = Route()->Between(from, to);
    return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavMeshPath next;
    if (!CalculatePath(target, next)) {
        // A refused request also drops the earlier path, so the agent stops reporting a way to the
        // old target.
        ResetPath();
        return false;
    }
    current = std::move(next);
    requested = true;
    requestFrame = Time::frameCount;
    return true;
}

// Asked in frame 10, the path stays pending for the rest of that frame and is readable from frame
// 11. Until then remainingDistance is 0, which does not mean arrival.
bool NavMeshAgent::pathPending() const { return requested && Time::frameCount == requestFrame; }

bool NavMeshAgent::hasPath() const { return requested && !pathPending() && !current.corners.empty(); }

const NavMeshPath& NavMeshAgent::path() const { return hasPath() ? current : EmptyPath(); }

void NavMeshAgent::ResetPath() {
    current.corners.clear();
    requested = false;
}

}  // namespace engine
