// PLACEHOLDER: deleted when this writer lands.
#include "datagen/datagen.h"
bool WriteDemos(const std::string&) { return true; }
