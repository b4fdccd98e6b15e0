#pragma once

// The one application object the benchmarks need for fonts and pictures,
// made on first use, offscreen unless a platform is named.
#include <QGuiApplication>

#include <cstdlib>

namespace BenchSamples {

inline void StartGuiApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

} // namespace BenchSamples
