#pragma once
// Builds a rope prop's hanging chain when the level starts: copies of a segment template from the
// top ("rope_platform") down to a finish marker, each jointed to the one above, all but the top
// hanging freely, and a first push toward +x. Every segment carries a Rope with the settings of
// the template Rope found among the spawner's children.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

class Rope;

class RopeSpawn : public engine::Component {
public:
    engine::Handle<engine::Object> ropeFinishPosition;
    engine::Handle<engine::Rigidbody> segmentTemplate;  // its local scale y is half a segment's length

    // Filled when started.
    float ropeDistance = 0;
    std::vector<engine::Handle<engine::Rigidbody>> segments;  // top first
    engine::Vector3 startLocalPosition;
    engine::Handle<Rope> templateRope;

    static constexpr const char* kPlatformName = "rope_platform";

    template <class V>
    void Fields(V& v) {
        v("ropeFinishPosition", ropeFinishPosition);
        v("segmentTemplate", segmentTemplate);
    }

    void Start() override;

    // The segment nearest to the point; the upper one wins a tie. Empty without segments.
    Rope* GetClosestRopePart(const engine::Vector3& point) const;
    engine::Vector3 GetStartPosition() const;
    engine::Vector3 GetFinishPosition() const;

    // The first segment index whose drag is lowered, for a chain of count segments: the lower 30 %
    // rounded up, but never more than the lower 7. Integer maths, so no rounding slips a segment.
    static int FirstDragIndex(int count);

private:
    void SpawnSegments();
    void SetupSegmentRopes();
    void SetSegmentDrag();
};
