#include <QApplication>
#include <gtest/gtest.h>

#include "panels/readings/readings_bar.h"
#include "support/temp_settings.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // What the program stores (serial settings, window places) stays inside this run.
    TempSettings settings;
    // Every panel carries the readings bar, as in the program.
    ReadingsBar::addToEveryPanel();
    return RUN_ALL_TESTS();
}
