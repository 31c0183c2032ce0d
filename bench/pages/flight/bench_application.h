#pragma once

// The one application object of the flight page benchmarks, on the offscreen platform; a widget
// application, since the results page is made of widgets.

#include <QApplication>

namespace thlm::bench {

inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_pages_flight";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace thlm::bench
