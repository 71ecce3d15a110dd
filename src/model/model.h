// The vehicle mesh: the loader of the token format and the drawing of both vehicles.
#pragma once

#include <cstdint>
#include <string>

struct ModelVertex {
    float x, y, z;   // third axis up
};

struct ModelFace {
    int32_t A, B, C;       // vertex positions, in file order from 0
    int32_t AB, BC, CA;    // edge numbers, kept but unused
};

constexpr int MaxModelVertices = 30000;
constexpr int MaxModelFaces = 50000;
// Full tables as an exporter writes them, mapped and with a material on every face, come to about
// 7 MB; twice that leaves room for comments and long numbers and still reads in a fraction of a
// second. A larger file, or anything but a regular file, is refused.
constexpr uint64_t MaxModelFileBytes = 16u << 20;

extern ModelVertex ModelVertices[MaxModelVertices];
extern ModelFace ModelFaces[MaxModelFaces];
extern int32_t ModelFaceCount;
// Vertices read by the last load; drawing never reads beyond them.
extern int32_t ModelVertexCount;

// Reads a model file into the tables; with no argument, "Data/Vehical.model", and any trouble goes
// to standard error in one line. Never writes outside the tables. False when the file could not be
// opened or was refused, was damaged, or has faces that refer to vertices not read (error says
// why); what was read up to the damage stays. Called by both loadings after the textures.
bool LoadModel(const char* path, std::string* error);
void LoadModel();

// Black body, blue (selector 0) or red outline, hover rings. Called by the scene for each vehicle.
void DrawVehicle(uint8_t colourSelector);

// The hover rings alone: the viewer's own vehicle in first-person view.
void DrawHoverRings();
