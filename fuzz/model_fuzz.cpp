// The model loader on any file: it must never read or write outside its tables.
#include <string>

#include "fuzz_file.h"
#include "model/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = ScratchPath(".model");
    if (!WriteScratch(path, data, size)) return 0;
    std::string error;
    bool sound = LoadModel(path.c_str(), &error);
    if (ModelFaceCount < 0 || ModelFaceCount > MaxModelFaces || ModelVertexCount < 0 ||
        ModelVertexCount > MaxModelVertices || (!sound && error.empty()))
        __builtin_trap();
    return 0;
}
