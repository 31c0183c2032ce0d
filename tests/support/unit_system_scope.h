#pragma once

// Sets the process-wide unit system for the life of the object and puts back the one it found, so
// every test leaves the system as it was.

#include "project/units.h"

namespace thlm {

class UnitSystemScope {
public:
    explicit UnitSystemScope(EngineeringUnitSystem system) : saved_(engineeringUnitSystemStorage())
    {
        engineeringUnitSystemStorage() = system;
    }
    ~UnitSystemScope() { engineeringUnitSystemStorage() = saved_; }
    UnitSystemScope(const UnitSystemScope&) = delete;
    UnitSystemScope& operator=(const UnitSystemScope&) = delete;

private:
    EngineeringUnitSystem saved_;
};

} // namespace thlm
