#pragma once

// The scene record lives with its drawing.
#include "flight/pictures/vehicle_scene.h"
