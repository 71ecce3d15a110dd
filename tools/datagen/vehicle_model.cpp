// The hover vehicle's mesh, built from lofted sections and written in the model file's token format.
// Model axes: x to the right, y along the nose, z up; the craft sits on z = 0, centred on the origin.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datagen.h"

namespace {

struct Vec {
    float x, y, z;
};

struct Tri {
    int a, b, c;
    bool ab, bc, ca;  // edges that belong to the shape (not the diagonal of a quad)
    bool glass;       // canopy faces are written with a material trailer
};

struct Mesh {
    std::vector<Vec> vertices;
    std::vector<Tri> faces;
    bool glass = false;  // the material of the faces being added
};

int AddVertex(Mesh& mesh, Vec v) {
    mesh.vertices.push_back(v);
    return int(mesh.vertices.size()) - 1;
}

void AddTri(Mesh& mesh, int a, int b, int c, bool ab = true, bool bc = true, bool ca = true) {
    mesh.faces.push_back({a, b, c, ab, bc, ca, mesh.glass});
}

// A quad a-b-c-d (in order round its edge) as two triangles. The diagonal leans the same way as
// its mirror image on the other side of the craft, so the wire pattern is symmetric.
void AddQuad(Mesh& mesh, int a, int b, int c, int d) {
    const Vec &va = mesh.vertices[size_t(a)], &vb = mesh.vertices[size_t(b)], &vc = mesh.vertices[size_t(c)], &vd = mesh.vertices[size_t(d)];
    float centreX = va.x + vb.x + vc.x + vd.x;
    if (centreX >= 0) {
        AddTri(mesh, a, b, c, true, true, false);
        AddTri(mesh, a, c, d, false, true, true);
    } else {
        AddTri(mesh, a, b, d, true, false, true);
        AddTri(mesh, b, c, d, true, true, false);
    }
}

using Ring = std::vector<int>;

Ring AddRing(Mesh& mesh, const std::vector<Vec>& points) {
    Ring ring;
    for (const Vec& p : points) ring.push_back(AddVertex(mesh, p));
    return ring;
}

// Joins two rings of equal size with quads; closed rings wrap round.
void Loft(Mesh& mesh, const Ring& from, const Ring& to, bool closed) {
    size_t n = from.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        size_t j = (i + 1) % n;
        AddQuad(mesh, from[i], from[j], to[j], to[i]);
    }
}

// Closes a ring with a fan of triangles to one point.
void Cap(Mesh& mesh, const Ring& ring, Vec tip, bool closed) {
    int centre = AddVertex(mesh, tip);
    size_t n = ring.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) AddTri(mesh, ring[i], ring[(i + 1) % n], centre);
}

// The main hull: a wedge, high and broad behind the cockpit, tapering to a low nose. Few sections
// and few edges: every edge is drawn as a wire, and the craft is small on the screen.
struct HullStation {
    float y, halfWidth, chine, top, ridge;
};

std::vector<Vec> HullSection(const HullStation& s) {
    float w = s.halfWidth;
    return {{-w * 0.75f, s.y, 0.04f}, {-w, s.y, s.chine},       {-w * 0.5f, s.y, s.top},  {0, s.y, s.top + s.ridge},
            {w * 0.5f, s.y, s.top},   {w, s.y, s.chine},        {w * 0.75f, s.y, 0.04f}};
}

void BuildHull(Mesh& mesh) {
    const HullStation stations[] = {
        {-0.70f, 0.30f, 0.12f, 0.20f, 0.015f}, {-0.40f, 0.35f, 0.13f, 0.23f, 0.02f}, {0.05f, 0.32f, 0.12f, 0.20f, 0.02f},
        {0.45f, 0.20f, 0.09f, 0.14f, 0.015f},  {0.80f, 0.05f, 0.05f, 0.07f, 0.005f},
    };
    std::vector<Ring> rings;
    for (const HullStation& s : stations) rings.push_back(AddRing(mesh, HullSection(s)));
    for (size_t i = 0; i + 1 < rings.size(); ++i) Loft(mesh, rings[i], rings[i + 1], true);
    Cap(mesh, rings.back(), {0, 0.84f, 0.06f}, true);

    // The tail: a shallow cone round the exhaust, few edges seen from the chase camera.
    Cap(mesh, rings.front(), {0, -0.64f, 0.12f}, true);
}

// The cockpit canopy, an arched bubble on the hull's back.
void BuildCanopy(Mesh& mesh) {
    struct Station {
        float y, halfWidth, base, height;
    };
    const Station stations[] = {{-0.28f, 0.12f, 0.215f, 0.06f}, {-0.04f, 0.15f, 0.205f, 0.11f}, {0.22f, 0.10f, 0.18f, 0.06f}};
    mesh.glass = true;
    std::vector<Ring> rings;
    for (const Station& s : stations) {
        std::vector<Vec> arch;
        for (int i = 0; i <= 4; ++i) {
            float a = 3.14159265f * float(i) / 4;
            arch.push_back({-s.halfWidth * std::cos(a), s.y, s.base + s.height * std::sin(a)});
        }
        rings.push_back(AddRing(mesh, arch));
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) Loft(mesh, rings[i], rings[i + 1], false);
    Cap(mesh, rings.back(), {0, 0.40f, 0.15f}, false);
    Cap(mesh, rings.front(), {0, -0.40f, 0.21f}, false);
    mesh.glass = false;
}

// A side pod: an engine nacelle with a pointed front and a recessed nozzle, joined to the hull by
// a swept wing, and a fin standing on its tail. side is -1 (left) or 1 (right).
void BuildPod(Mesh& mesh, float side) {
    const float cx = 0.51f * side, cz = 0.13f;
    struct Station {
        float y, radius;
    };
    const Station stations[] = {{-0.60f, 0.09f}, {0.10f, 0.09f}, {0.30f, 0.065f}};
    const int sides = 6;
    auto section = [&](float y, float radius) {
        std::vector<Vec> points;
        for (int i = 0; i < sides; ++i) {
            float a = 6.2831853f * float(i) / sides + 3.14159265f / sides;
            points.push_back({cx + radius * std::cos(a) * side, y, cz + radius * std::sin(a)});
        }
        return points;
    };
    std::vector<Ring> rings;
    for (const Station& s : stations) rings.push_back(AddRing(mesh, section(s.y, s.radius)));
    for (size_t i = 0; i + 1 < rings.size(); ++i) Loft(mesh, rings[i], rings[i + 1], true);
    Cap(mesh, rings.back(), {cx, 0.46f, cz}, true);
    Cap(mesh, rings.front(), {cx, -0.55f, cz}, true);  // the nozzle, a hollow cone

    // The wing: a thin slab from the hull's flank to the pod, its front edge swept back.
    auto slab = [&](float x, float yFront, float yBack, float z) {
        return std::vector<Vec>{{x * side, yBack, z}, {x * side, yFront, z}};
    };
    Ring wingTopInner = AddRing(mesh, slab(0.30f, 0.05f, -0.52f, 0.15f));
    Ring wingTopOuter = AddRing(mesh, slab(0.44f, -0.18f, -0.52f, 0.15f));
    Ring wingLowInner = AddRing(mesh, slab(0.30f, 0.05f, -0.52f, 0.11f));
    Ring wingLowOuter = AddRing(mesh, slab(0.44f, -0.18f, -0.52f, 0.11f));
    AddQuad(mesh, wingTopInner[0], wingTopInner[1], wingTopOuter[1], wingTopOuter[0]);
    AddQuad(mesh, wingLowInner[0], wingLowOuter[0], wingLowOuter[1], wingLowInner[1]);
    AddQuad(mesh, wingTopInner[1], wingLowInner[1], wingLowOuter[1], wingTopOuter[1]);  // swept front edge
    AddQuad(mesh, wingTopInner[0], wingTopOuter[0], wingLowOuter[0], wingLowInner[0]);  // trailing edge

    // The fin: a thin swept blade, canted outwards.
    const float half = 0.012f;
    auto blade = [&](float offset) {
        return std::vector<Vec>{{cx + offset * side, -0.58f, cz + 0.08f},
                                {cx + offset * side, -0.30f, cz + 0.08f},
                                {cx + (0.07f + offset) * side, -0.57f, cz + 0.30f},
                                {cx + (0.07f + offset) * side, -0.68f, cz + 0.30f}};
    };
    Ring outer = AddRing(mesh, blade(half)), inner = AddRing(mesh, blade(-half));
    AddQuad(mesh, outer[0], outer[1], outer[2], outer[3]);
    AddQuad(mesh, inner[0], inner[3], inner[2], inner[1]);
    Loft(mesh, outer, inner, true);
}

// The skirt: a flat plate on the floor, an arrow-shaped outline that reaches past the hull and
// the pods, its rim sloping in.
void BuildSkirt(Mesh& mesh) {
    // Outline of the right half, nose to tail; the left half mirrors it.
    const Vec half[] = {{0.00f, 0.86f, 0}, {0.22f, 0.62f, 0}, {0.48f, 0.34f, 0}, {0.66f, 0.16f, 0},
                        {0.66f, -0.52f, 0}, {0.54f, -0.72f, 0}, {0.20f, -0.76f, 0}};
    std::vector<Vec> outline;
    for (const Vec& v : half) outline.push_back(v);
    for (int i = int(std::size(half)) - 1; i >= 1; --i) outline.push_back({-half[i].x, half[i].y, 0});
    // Close the tail across the centre line.
    outline.insert(outline.begin() + std::size(half), {0.0f, -0.76f, 0});

    auto scaled = [&](float k, float z) {
        std::vector<Vec> points;
        for (const Vec& v : outline) points.push_back({v.x * k, v.y * k, z});
        return points;
    };
    Ring foot = AddRing(mesh, scaled(1.0f, 0.0f));
    Ring deck = AddRing(mesh, scaled(0.96f, 0.045f));
    Loft(mesh, foot, deck, true);
    Cap(mesh, deck, {0, 0, 0.045f}, true);
    Cap(mesh, foot, {0, 0, 0.0f}, true);
}

std::string Number(float value) {
    if (std::fabs(value) < 0.00005f) value = 0;  // no "-0.0000"
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    return std::string(text, result.ptr);
}

}  // namespace

bool WriteVehicleModel(const std::string& gameDir) {
    Mesh mesh;
    BuildSkirt(mesh);
    BuildHull(mesh);
    BuildCanopy(mesh);
    BuildPod(mesh, -1);
    BuildPod(mesh, 1);

    std::string path = gameDir + "/Data/Vehical.model";
    std::ofstream out(path, std::ios::trunc);
    out << "Ambient light color: Red=0.2 Green=0.2 Blue=0.2\n\n";
    out << "Named object: \"Hovercraft\"\n";
    out << "Tri-mesh, Vertices: " << mesh.vertices.size() << "     Faces: " << mesh.faces.size() << "\n";
    out << "Vertex list:\n";
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec& v = mesh.vertices[i];
        out << "Vertex " << i << ":  X:" << Number(v.x) << "  Y:" << Number(v.y) << "  Z:" << Number(v.z) << "\n";
    }
    out << "Face list:\n";
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const Tri& f = mesh.faces[i];
        out << "Face " << i << ":    A:" << f.a << " B:" << f.b << " C:" << f.c << " AB:" << int(f.ab) << " BC:" << int(f.bc)
            << " CA:" << int(f.ca) << "\n";
        if (f.glass) out << "Material: \"Canopy\"\n";
        out << "Smoothing:  1\n";
    }
    out << "EOF\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "quorvane-datagen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
