// PLACEHOLDER: deleted when the model loader lands.
#include "model/model.h"
ModelVertex ModelVertices[MaxModelVertices];
ModelFace ModelFaces[MaxModelFaces];
int32_t ModelFaceCount = 0;
int32_t ModelVertexCount = 0;
bool LoadModel(const char*, std::string*) { return false; }
void LoadModel() {}
