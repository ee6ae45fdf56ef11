// A document record set to its defaults. It sits below the events, which
// initialise a record that arrives without its stamp.
#pragma once
#include "vector/records.h"

int VecDocInit(VectorDocument* doc);
// Empty layers and groups arrays, their name indexes forgotten.
void VecDocInitContainers(VectorDocument* doc);
