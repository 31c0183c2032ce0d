// The solid pages where the burn-back grid of a moon port could not have its memory or start its
// worker threads: the status line says that the memory ran out, and the Port card and its end view
// say it too, where the port was once told as refused.

#include "motors/solid/port_grid.h"
#include "motors/solid/port_table.h"
#include "pages/solid/port_sketch.h"
#include "platform/address_space_limit.h"
#include "tests/pages/solid/solid_window.h"
#include "tests/support/memory_limits.h"

#include <QImage>
#include <QLabel>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>

namespace thlm {
namespace {

using test::SolidWindow;

SolidGrainSegment moonSegment()
{
    SolidGrainSegment s = exampleSolidMotorInputs().segments.front();
    s.port = SolidPortKind::Moon;
    s.coreOffsetM = 0.004;
    return s;
}

using SolidMemoryWindowDeathTest = SolidWindow;

// Each limit in turn leaves the grid's memory but not the stack of its first worker thread (ulimit
// -v, -d). In a process of its own, whose limits it lowers and whose cache holds no moon table.
TEST_F(SolidMemoryWindowDeathTest, AGridThatRanOutIsSaidAsMemoryOnTheStatusLineAndThePortCard)
{
    THLM_SKIP_WHERE_NO_MEMORY_LIMIT_HOLDS();
    if (portGridThreadCount() < 2)
        GTEST_SKIP() << "one processor: the grid starts no worker thread";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [this] {
        std::uint64_t gridBytes = 0;
        {
            const PortDistanceGrid grid = fillPortDistanceGrid(buildPortShape(moonSegment()), kSolidPortTableCells);
            gridBytes = grid.values.size() * sizeof(double);
        }
        ProjectData p = window->project;
        p.solid.segments = {moonSegment()};
        const QString status = QStringLiteral("Solid motor not solved: the memory this process may use ran out.");
        const QString portText = QStringLiteral("The burnback could not be computed: the memory this process may use ran out.");
        for (const test::MemoryLimit& limit : test::kMemoryLimits) {
            QString said, port;
            bool drawn = false;
            // Shown under the limit as well: the Port card would burn the port back with room,
            // and the solve would take its table from the cache.
            test::withRoomUnderLimit(limit, gridBytes + threadStackBytes() / 2, [&] {
                show(p);
                window->readProjectFromUi();
                window->solveSolidCase();
                said = window->testStatusText();
                // The Port card of the selected row, and its end view drawn as the window draws it.
                pages().solidGrainTable->setCurrentCell(0, 1);
                port = pages().solidPortTextLabel->text();
                QImage picture(220, 220, QImage::Format_ARGB32_Premultiplied);
                if (!picture.isNull()) {
                    pages().solidPortSketch->render(&picture);
                    drawn = true;
                }
            });
            const auto require = [&](bool passed, const QString& what) {
                if (!passed) {
                    std::fprintf(stderr, "under %s: %s\n", limit.held, qPrintable(what));
                    std::exit(1);
                }
            };
            require(window->lastResult.outOfMemory, QStringLiteral("the result does not say the memory ran out"));
            require(said == status, said);
            require(port == portText, port);
            require(drawn, QStringLiteral("the end view had no picture to be drawn in"));
        }
        // With room the moon port burns back and solves.
        window->solveSolidCase();
        if (!window->lastResult.summary.convergence.converged) {
            std::fprintf(stderr, "with room: %s\n", qPrintable(window->testStatusText()));
            std::exit(1);
        }
        std::fprintf(stderr, "said as memory\n");
        std::exit(0);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "said as memory");
}

} // namespace
} // namespace thlm
