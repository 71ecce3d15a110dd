// PLACEHOLDER: deleted when this writer lands.
#include "datagen/datagen.h"
bool WriteTextures(const std::string&) { return true; }
