#pragma once

// The value texts live beside the drawings that use them.
#include "flight/pictures/flight_value_texts.h"
