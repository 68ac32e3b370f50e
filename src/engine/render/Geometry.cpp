/*
 * Builds the vertex and index lists of the unit primitives on the CPU. Each shape fills its own
 * local Builder, records its half height and returns the mesh by value, so calls share no state.
 * Round shapes describe an outline from bottom to top and let Revolve sweep it about y, with Disc
 * closing the cylinder's ends; box and quad place their corners directly. Every triangle passes
 * through Builder::Tri, which reads positions and normals back from the mesh, so vertices must be
 * added with correct normals before they are indexed.
 */
#include "engine/render/Geometry.h"

#include <cmath>

namespace engine::render {
namespace {

struct Builder {
    MeshData mesh;

    uint32_t Add(Vector3 p, Vector3 n, float u, float v) {
        mesh.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        return uint32_t(mesh.vertices.size() - 1);
    }
    Vector3 Pos(uint32_t i) const {
        const MeshVertex& v = mesh.vertices[i];
        return {v.px, v.py, v.pz};
    }
    Vector3 Nrm(uint32_t i) const {
        const MeshVertex& v = mesh.vertices[i];
        return {v.nx, v.ny, v.nz};
    }
    // Winds the triangle so that its face normal agrees with the vertex normals; saves getting
    // every loop's orientation right by hand.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = Vector3::Cross(Pos(b) - Pos(a), Pos(c) - Pos(a));
        // Drops triangles with practically no area, such as the half of each quad that collapses
        // where a ring shrinks to a pole. A sphere of 14 segments and 10 rings thus keeps 280 - 28
        // = 252 triangles.
        if (face.sqrMagnitude() < 1e-14f) return;
        // For example, Quad's corners 0, 1, 2 give a face along +z while their normals point to
        // -z, so they are stored as 0, 2, 1.
        if (Vector3::Dot(face, Nrm(a) + Nrm(b) + Nrm(c)) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // The corners must go round the outline in order, because the split runs along the a-c
    // diagonal.
    void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// A point of the outline: distance from the axis, height, the radial and vertical parts of its
// normal, and its texture v.
struct ProfilePoint {
    float radius, y, nr, ny, v;
};

// Revolves a profile about the y axis.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = uint32_t(b.mesh.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            // The loop includes s == segments, which repeats the first column with u = 1. Sharing
            // the u = 0 vertices instead would squeeze the whole texture backwards into the last
            // strip.
            float t = float(s) / float(segments);
            float a = t * 2.0f * Mathf::PI;
            float c = std::cos(a), sn = std::sin(a);
            b.Add({p.radius * c, p.y, p.radius * sn}, Vector3{p.nr * c, p.ny, p.nr * sn}.normalized(), t,
                  p.v);
        }
    // Each row holds segments + 1 vertices because of the repeated seam column, so stepping by
    // segments would skew the index grid.
    uint32_t row = uint32_t(segments + 1);
    for (size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t i0 = base + uint32_t(r) * row + uint32_t(s);
            b.QuadIdx(i0, i0 + 1, i0 + row + 1, i0 + row);
        }
}

// The cap gets its own vertices with a vertical normal, which keeps the rim a hard edge. The sign
// of ny also decides which way Tri winds it, so top and bottom share one loop.
void Disc(Builder& b, float y, float radius, float ny, int segments) {
    uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, 0.5f, 0.5f);
    uint32_t first = uint32_t(b.mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = float(s) / float(segments) * 2.0f * Mathf::PI;
        float c = std::cos(a), sn = std::sin(a);
        b.Add({radius * c, y, radius * sn}, {0, ny, 0}, 0.5f + 0.5f * c, 0.5f + 0.5f * sn);
    }
    for (int s = 0; s < segments; ++s) b.Tri(centre, first + uint32_t(s), first + uint32_t(s) + 1);
}

}  // namespace

MeshData Geometry::Build(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return Box();
        case MeshKind::Capsule:
            return Capsule();
        case MeshKind::Sphere:
            return Sphere();
        case MeshKind::Cylinder:
            return Cylinder();
        case MeshKind::Quad:
            return Quad();
    }
    // Reached only by a value outside the enumerators, which then yields a box.
    return Box();
}

MeshData Geometry::Box() {
    Builder b;
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Four vertices per face, 24 in all, since corners shared between faces could not carry a flat
    // normal for each.
    for (const Face& f : faces) {
        Vector3 c = f.n * 0.5f;
        uint32_t i0 = b.Add(c - f.u * 0.5f - f.v * 0.5f, f.n, 0, 0);
        uint32_t i1 = b.Add(c + f.u * 0.5f - f.v * 0.5f, f.n, 1, 0);
        uint32_t i2 = b.Add(c + f.u * 0.5f + f.v * 0.5f, f.n, 1, 1);
        uint32_t i3 = b.Add(c - f.u * 0.5f + f.v * 0.5f, f.n, 0, 1);
        b.QuadIdx(i0, i1, i2, i3);
    }
    b.mesh.halfHeight = 0.5f;
    return b.mesh;
}

MeshData Geometry::Sphere(int segments, int rings) {
    Builder b;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / float(rings);
        // Runs from -90 to +90 degrees; on a sphere centred at the origin the normal is the
        // position's direction, so the same sine and cosine serve both.
        float phi = -Mathf::PI * 0.5f + t * Mathf::PI;
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), t});
    }
    Revolve(b, profile, segments);
    b.mesh.halfHeight = 0.5f;
    return b.mesh;
}

MeshData Geometry::Capsule(int segments, int ringsPerCap) {
    Builder b;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= ringsPerCap; ++r) {
        float phi = -Mathf::PI * 0.5f + float(r) / float(ringsPerCap) * Mathf::PI * 0.5f;
        float y = -0.5f + 0.5f * std::sin(phi);
        profile.push_back({0.5f * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + 1.0f) * 0.5f});
    }
    // The lower cap ends at y = -0.5 and this one starts at y = 0.5, both with radius 0.5, so
    // Revolve's strip between those two rows forms the straight side. There v runs from 0.25 to
    // 0.75, following height.
    for (int r = 0; r <= ringsPerCap; ++r) {
        float phi = float(r) / float(ringsPerCap) * Mathf::PI * 0.5f;
        float y = 0.5f + 0.5f * std::sin(phi);
        profile.push_back({0.5f * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + 1.0f) * 0.5f});
    }
    Revolve(b, profile, segments);
    b.mesh.halfHeight = 1.0f;
    return b.mesh;
}

MeshData Geometry::Cylinder(int segments) {
    Builder b;
    Revolve(b, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, segments);
    Disc(b, 1.0f, 0.5f, 1.0f, segments);
    Disc(b, -1.0f, 0.5f, -1.0f, segments);
    b.mesh.halfHeight = 1.0f;
    return b.mesh;
}

MeshData Geometry::Quad() {
    Builder b;
    Vector3 n{0, 0, -1};
    uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, n, 0, 0);
    uint32_t i1 = b.Add({0.5f, -0.5f, 0}, n, 1, 0);
    uint32_t i2 = b.Add({0.5f, 0.5f, 0}, n, 1, 1);
    uint32_t i3 = b.Add({-0.5f, 0.5f, 0}, n, 0, 1);
    b.QuadIdx(i0, i1, i2, i3);
    b.mesh.halfHeight = 0.5f;
    return b.mesh;
}

}  // namespace engine::render
