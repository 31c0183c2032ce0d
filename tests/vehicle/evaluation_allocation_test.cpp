// The flight's hot path allocates nothing. The heap functions of this test binary count the calls
// a thread makes while it asks them to; everything else passes straight through to the C library.
#include "solved_examples.h"
#include "vehicle/vehicle_evaluation.h"
#include "vehicle/vehicle_geometry.h"
#include "vehicle/vehicle_mass_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#if defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer owns the heap functions (replacing them hands its blocks to the C library's
// free); it calls hooks on every allocation instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
namespace {
void countAllocation(const volatile void*, size_t)
{
    if (counting)
        ++allocations;
}
void ignoreRelease(const volatile void*) {}
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreRelease);
}  // namespace
#else
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
}

extern "C" {
void* malloc(size_t size)
{
    if (counting)
        ++allocations;
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    if (counting)
        ++allocations;
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size)
{
    if (counting)
        ++allocations;
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { __libc_free(pointer); }
}
#endif

namespace {

template <typename Work>
long allocationsOf(Work work)
{
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

}  // namespace

TEST(EvaluationAllocation, HotPathAllocatesNothing)
{
    using namespace thlm;
    for (const test::SolvedExample* s : {&test::solvedKnsb(), &test::solvedNitrous()}) {
        ASSERT_TRUE(s->build.ok);
        VehicleEvaluator evaluator = prepareVehicleEvaluator(s->build, s->motor);
        const double end = s->motor.burn.curve.timeS.back();
        double sum = 0.0;
        const long counted = allocationsOf([&] {
            for (int k = 0; k <= 400; ++k) {
                const double t = end * k / 300.0;
                const double mach = 0.01 * k;
                const VehicleEvaluation e = evaluateVehicle(evaluator, t, mach, 0.001 * k, 1e6 + 1e4 * k, 1e-4);
                sum += e.cnAlpha + e.cpM + e.totalCd + e.massKg + e.cgM + e.pitchInertiaKgM2;
            }
        });
        EXPECT_EQ(counted, 0);
        EXPECT_TRUE(std::isfinite(sum));
        // The counter sees the list function's points.
        EXPECT_GT(allocationsOf([&] { sum += vehicleMassAt(s->build, s->motor, 0.1).massKg; }), 0);
    }
}

TEST(EvaluationAllocation, StripLoopsAllocateNothing)
{
    using namespace thlm;
    const VehicleGeometry& g = test::solvedKnsb().build.geometry;
    VehicleSection nose = g.sections[0];
    VehicleFinPlaced fins = g.fins[0];
    EXPECT_EQ(allocationsOf([&] { measureSection(nose); }), 0);
    EXPECT_EQ(allocationsOf([&] { measureFins(fins, g.referenceAreaM2); }), 0);
    EXPECT_EQ(nose.volumeM3, g.sections[0].volumeM3);
}

#endif
