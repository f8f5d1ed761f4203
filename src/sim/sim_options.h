#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>
#include <vector>

#include "sim/fault_plan.h"
#include "sim/line_server.h"
#include "sim/profiles.h"

namespace sim {

// What qxsim was asked to do.
struct SimOptions {
    bool pty = false; // serve a pseudo-terminal; otherwise standard input and output
    std::vector<DemoModule> modules;
    FaultPlan faults;
    LineOptions line;
    bool listProfiles = false;
};

// Declares qxsim's options (and --help, --version) on `parser`.
void addSimOptions(QCommandLineParser& parser);
// Reads the processed parser; nullopt with a message in *error when a value is not valid.
std::optional<SimOptions> readSimOptions(const QCommandLineParser& parser, QString* error);

// "ADDR:MODEL" with MODEL a profile name or model code known to the registry.
std::optional<DemoModule> parseModuleArgument(const QString& argument, QString* error);
// "KIND[,KIND...]" of faultKindFromName().
std::optional<std::vector<FaultKind>> parseFaultKinds(const QString& list, QString* error);

} // namespace sim
