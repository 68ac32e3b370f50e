#pragma once
// Internal to the physics layer: exact contacts between a capsule (or sphere) and a box, in place
// of Bullet's iterative GJK/EPA. The solver's contacts then come from the true closest points, at
// any box size, and two refinements keep resting contact steady:
// - a box feature another static box covers (the side of a neighbour at a join, the edge where a
//   slide meets the floor) is not a surface: the contact takes the box's uncovered face instead;
// - a face contact is kept as far out as the body can close in one step, so the solver stops a
//   fast landing at the surface instead of recovering from a sink.
#include <btBulletCollisionCommon.h>

namespace engine::physics {

class WorldCore;

class CapsuleBoxCreateFunc : public btCollisionAlgorithmCreateFunc {
public:
    // closestPoints: for queries (exact distances only, neither refinement).
    CapsuleBoxCreateFunc(WorldCore* core, bool swapped, bool closestPoints);
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap) override;

private:
    WorldCore* core;
    bool closestPoints;
};

}  // namespace engine::physics
