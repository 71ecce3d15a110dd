// PLACEHOLDER: deleted when this writer lands.
#include "datagen/datagen.h"
bool WriteSounds(const std::string&) { return true; }
