// The hover vehicle's mesh, written in the model file's token format.
// Model axes: x to the right, y along the nose, z up; the craft sits on z = 0, centred on the origin.
//
// The game draws the mesh as a black body with every triangle edge in the vehicle's colour, and the
// chase camera sees it 40 to 70 pixels across, always from straight behind and 11 degrees above.
// So the craft is a handful of large faces: a wedge whose top falls towards the nose more steeply
// than that line of sight, so that from the chase camera the tall rear panel hides the top, with a
// sloping skirt round the sides and nose, a faceted canopy and two canted fins.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "datagen.h"

namespace {

struct Vec {
    float x, y, z;
};

struct Tri {
    int a, b, c;
    bool glass;  // canopy faces are written with a material trailer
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

// A point of the right half and its mirror image: {left, right}. Points on the centre line are one.
struct Pair {
    int left, right;
};
Pair AddPair(Mesh& mesh, Vec right) {
    if (right.x == 0) {
        int centre = AddVertex(mesh, right);
        return {centre, centre};
    }
    int left = AddVertex(mesh, {-right.x, right.y, right.z});
    return {left, AddVertex(mesh, right)};
}

void AddTri(Mesh& mesh, int a, int b, int c) { mesh.faces.push_back({a, b, c, mesh.glass}); }

// A quad a-b-c-d (in order round its edge) as two triangles. The diagonal runs from a to c; the
// mirrored quad on the left is given in mirrored order, so the wire pattern stays symmetric.
void AddQuad(Mesh& mesh, int a, int b, int c, int d) {
    AddTri(mesh, a, b, c);
    AddTri(mesh, a, c, d);
}

// A triangle on the right and its mirror image on the left.
void AddTriPair(Mesh& mesh, Pair a, Pair b, Pair c) {
    AddTri(mesh, a.right, b.right, c.right);
    AddTri(mesh, c.left, b.left, a.left);
}
void AddQuadPair(Mesh& mesh, Pair a, Pair b, Pair c, Pair d) {
    AddQuad(mesh, a.right, b.right, c.right, d.right);
    AddQuad(mesh, a.left, d.left, c.left, b.left);
}

// The wedge's top is a plane through the rear top edge and the nose of the deck; it falls 19 degrees
// towards the nose, more steeply than the chase camera looks down.
const float RearTopX = 0.48f, RearTopY = -0.70f, RearTopZ = 0.60f;
const float NoseY = 0.72f, DeckZ = 0.12f;
float TopZ(float y) { return DeckZ + (RearTopZ - DeckZ) * (NoseY - y) / (NoseY - RearTopY); }
// The point a fraction t of the way from a to b.
Vec Along(Vec a, Vec b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}; }
// Half the width of the top at a point along the craft.
float TopHalfWidth(float y) { return RearTopX * (NoseY - y) / (NoseY - RearTopY); }

void BuildCraft(Mesh& mesh) {
    // The skirt's foot on the floor and its upper edge, the deck line: an arrowhead in plan,
    // widest at the rear.
    const Vec footRearPoint = {0.64f, -0.80f, 0}, topRearPoint = {RearTopX, RearTopY, RearTopZ};
    Pair footNose = AddPair(mesh, {0, 0.80f, 0});
    Pair footRear = AddPair(mesh, footRearPoint);
    Pair deckNose = AddPair(mesh, {0, NoseY, DeckZ});
    // On the rear panel's side edge, so the skirt meets the panel without a step.
    Pair deckRear = AddPair(mesh, Along(footRearPoint, topRearPoint, DeckZ / RearTopZ));
    Pair topRear = AddPair(mesh, topRearPoint);

    // The skirt, sloping in from the foot to the deck along both sides.
    AddQuadPair(mesh, footRear, footNose, deckNose, deckRear);

    // The rear panel, from the floor to the top edge, leaning forward a little: one large face,
    // which is all the chase camera sees of the hull.
    AddQuad(mesh, footRear.left, footRear.right, topRear.right, topRear.left);

    // The flanks, from the deck line up to the top's edges, and the top itself.
    AddTriPair(mesh, deckRear, deckNose, topRear);
    AddTri(mesh, topRear.left, topRear.right, deckNose.left);

    // The canopy: a small faceted bubble on the top, low enough to stay behind the rear panel in
    // the chase view.
    mesh.glass = true;
    const float back = -0.24f, front = 0.24f, ridge = -0.06f;
    Pair baseBack = AddPair(mesh, {0.14f, back, TopZ(back)});
    Pair baseFront = AddPair(mesh, {0, front, TopZ(front)});
    Pair peak = AddPair(mesh, {0, ridge, TopZ(ridge) + 0.07f});
    AddTri(mesh, baseBack.left, baseBack.right, peak.left);
    AddTriPair(mesh, baseBack, baseFront, peak);
    mesh.glass = false;

    // Two fins standing on the top's edges at the rear, swept back and canted a little outwards:
    // thin blades, drawn from both sides.
    const float root = -0.30f;
    Pair finRoot = AddPair(mesh, {TopHalfWidth(root), root, TopZ(root)});
    Pair finTip = AddPair(mesh, {0.54f, -0.80f, 0.82f});
    AddTriPair(mesh, topRear, finRoot, finTip);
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
    BuildCraft(mesh);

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
        out << "Face " << i << ":    A:" << f.a << " B:" << f.b << " C:" << f.c << " AB:1 BC:1 CA:1\n";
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
