#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

// What bench/run asks the probe to do.
struct ProbeOptions {
    QString mode;
    QString port; // device path of the line (a pseudo-terminal of qxsim)
    int baud = 9600;
    int address = 1;       // the module polled or waited for
    int periodMs = 200;    // the panel's send period
    double seconds = 10;   // how long a poll is measured
    int timeoutMs = 25000; // the wait for a silent module
    int first = 0;         // scan range
    int last = 250;
    bool upperBank = false;  // scan with identification in the upper register bank
    bool hidden = false;     // poll with the panel hidden: the cost of everything but painting
    QString recordPath;      // poll while recording the readings to this CSV file
    bool trend = false;      // poll with the trend plot open, every field shown
    QString panel;           // the panel a screenshot is taken of
    bool allPanels = false;  // a screenshot of every panel
    QString outDir;          // where the screenshots go
    int polls = 3;           // polls shown before the screenshot
    bool windowOnly = false; // the panel window alone instead of the screen
    QString profile;         // shift: the simulated module's profile (its panel is polled)
    double hours = 8;        // shift: line time simulated
};

// One result line of "key=value" pairs on standard output, for bench/run to pick apart.
void report(std::initializer_list<std::pair<const char*, QString>> values);

int runPollProbe(const ProbeOptions& options);
int runWaitProbe(const ProbeOptions& options);
int runScanProbe(const ProbeOptions& options);
int runStartupProbe(const ProbeOptions& options);
int runShotProbe(const ProbeOptions& options);
int runShiftProbe(const ProbeOptions& options);
