#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "discovery/address_scan.h"
#include "records/run_filter.h"

enum class CtlCommand { Scan, Read, Write, Raw, Records, Run };

// Everything a qxctl run was asked to do, checked.
struct CtlOptions {
    CtlCommand command = CtlCommand::Scan;
    bool json = false;

    // The line: a device or the demo bus.
    bool demo = false;
    QString port;
    int baudRate = 9600;
    QChar parity = QLatin1Char('n');

    // scan; read and write identify with the same bank options.
    ScanOptions scan;

    // read, write
    int address = 0;
    QString model;      // read: overrides the module's own code when not empty
    int count = 1;      // read: polls
    int intervalMs = 0; // read: between polls; 0 takes the panel's own interval
    std::uint16_t reg = 0;
    QList<std::uint16_t> values;

    // run: the plan file, and --address or --scan (into `scan`); where the records go ("": the
    // bench's own store); the module's label is `serial` below
    QString plan;
    bool scanRange = false;
    QString records;

    // raw (the write uses the time limit too)
    QByteArray frame;
    int awaited = 0; // 0: the length the frame's function implies, if any
    int timeoutMs = 1000;

    // read and write keep a test run in the records store unless told not to.
    bool record = true;
    QString operatorName;
    QString serial;

    // records
    records::RunFilter filter;
    bool csv = false;
    int limit = 0; // 0: every run the filter takes
};

struct CtlParse {
    enum class Outcome { Run, Help, Version, UsageError } outcome = Outcome::UsageError;
    CtlOptions options;
    QString text; // help text, or the reason of a usage error in one line
};

// Reads the command line (program name first).
CtlParse parseCtlArguments(const QStringList& arguments);
