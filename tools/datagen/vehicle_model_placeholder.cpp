// PLACEHOLDER: deleted when this writer lands.
#include "datagen/datagen.h"
bool WriteVehicleModel(const std::string&) { return true; }
