#pragma once
// CPU-side unit primitives, built once and uploaded by the renderer.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FrameDesc.h"

namespace engine::render {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    float halfHeight = 0.5f;  // local y extent, for vertical gradients
};

class Geometry {
public:
    // Triangles wind counter-clockwise seen from outside (right-handed maths on the raw numbers).
    static MeshData Build(MeshKind kind);
    static MeshData Box();
    static MeshData Sphere(int segments = 14, int rings = 10);
    static MeshData Capsule(int segments = 12, int ringsPerCap = 4);
    static MeshData Cylinder(int segments = 18);
    static MeshData Quad();
};

}  // namespace engine::render
