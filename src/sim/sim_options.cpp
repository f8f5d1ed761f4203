/*
 * Declares the simulator's command-line options and turns the parsed values into SimOptions.
 * addSimOptions registers them on a parser, which must then process the arguments before
 * readSimOptions reads them back through the same name constants. Every check reports the first
 * problem as a message in *error and returns nullopt, so a caller gets either complete options or
 * one reason. Module arguments, fault kinds, whole-number options and the fault rate each have
 * their own parser with its own range.
 */
#include "sim/sim_options.h"

#include <QStringList>

#include "sim/identity.h"

namespace sim {

namespace {

constexpr double kDefaultFaultRate = 0.1;

const QString kPty = QStringLiteral("pty");
const QString kModule = QStringLiteral("module");
const QString kDemo = QStringLiteral("demo");
const QString kFault = QStringLiteral("fault");
const QString kFaultRate = QStringLiteral("fault-rate");
const QString kSeed = QStringLiteral("seed");
const QString kLateMs = QStringLiteral("late-ms");
const QString kPaced = QStringLiteral("paced");
const QString kBaud = QStringLiteral("baud");
const QString kLog = QStringLiteral("log");
const QString kStill = QStringLiteral("still");
const QString kList = QStringLiteral("list");

// When the option is absent, parser.value yields its declared default, as for seed, late-ms and
// baud. Text that toInt cannot read fails like an out-of-range number, and the message quotes it.
std::optional<int> intOption(const QCommandLineParser& parser, const QString& name, int min,
                             int max, QString* error) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < min || value > max) {
        *error = QStringLiteral("--%1 wants a whole number from %2 to %3, not \"%4\"")
                     .arg(name)
                     .arg(min)
                     .arg(max)
                     .arg(parser.value(name));
        return std::nullopt;
    }
    return value;
}

} // namespace

void addSimOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Simulates a bus of QX modules answering Modbus RTU requests. Without --module or "
        "--demo it runs the demo modules."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Seed, late-ms and baud carry defaults of 1, 2000 and 9600, which intOption reads when they
    // are not given. The fault rate has no default here because readSimOptions supplies one only
    // with --fault.
    parser.addOptions({
        {kPty, QStringLiteral("Serve a new pseudo-terminal and print its device path on the "
                              "first line of standard output (otherwise serve standard input "
                              "and output).")},
        {kModule,
         QStringLiteral("Add a module (repeatable); MODEL is a profile name or a model code."),
         QStringLiteral("ADDR:MODEL")},
        {kDemo, QStringLiteral("Add the demo modules.")},
        {kFault,
         QStringLiteral("Faults to inject at random: silence, short, long, badcrc, "
                        "wrongaddress, exception, late."),
         QStringLiteral("KIND[,KIND...]")},
        {kFaultRate,
         QStringLiteral("Share of replies that suffer a fault (default 0.1 with --fault)."),
         QStringLiteral("R")},
        {kSeed, QStringLiteral("Seed of the fault dice."), QStringLiteral("N"),
         QStringLiteral("1")},
        {kLateMs, QStringLiteral("Delay of a late reply."), QStringLiteral("MS"),
         QStringLiteral("2000")},
        {kPaced, QStringLiteral("Send replies at the line's real speed instead of at once.")},
        {kBaud, QStringLiteral("Line speed for --paced."), QStringLiteral("B"),
         QStringLiteral("9600")},
        {kLog, QStringLiteral("Print every frame heard and answered to standard error.")},
        {kStill, QStringLiteral("Hold every module's registers at their starting values.")},
        {kList, QStringLiteral("List the known profiles and exit.")},
    });
}

std::optional<DemoModule> parseModuleArgument(const QString& argument, QString* error) {
    // indexOf gives -1 when there is no colon, and left(-1) then yields the whole text, so the
    // colon test is what rejects it. "17:rtd" gives address 17 and model "rtd".
    const qsizetype colon = argument.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int address = argument.left(colon).toInt(&ok);
    if (colon < 0 || !ok || !identity::isValidAddress(address)) {
        *error = QStringLiteral("--module wants ADDR:MODEL with an address from 0 to 254 other "
                                "than 250, not \"%1\"")
                     .arg(argument);
        return std::nullopt;
    }
    const QString model = argument.mid(colon + 1);
    if (!findProfile(model)) {
        *error = QStringLiteral("no profile or model code \"%1\" (see --list)").arg(model);
        return std::nullopt;
    }
    // The model text is kept as typed, whether it is a profile name or a model code.
    return DemoModule{static_cast<std::uint8_t>(address), model};
}

std::optional<std::vector<FaultKind>> parseFaultKinds(const QString& list, QString* error) {
    std::vector<FaultKind> kinds;
    // Empty pieces are skipped, so "late,,badcrc" gives two kinds, and a lone comma gives none and
    // fails below; a repeated name is kept twice.
    for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const auto kind = faultKindFromName(name);
        if (!kind) {
            *error = QStringLiteral("unknown fault \"%1\"").arg(name);
            return std::nullopt;
        }
        kinds.push_back(*kind);
    }
    if (kinds.empty()) {
        *error = QStringLiteral("--fault wants at least one fault kind");
        return std::nullopt;
    }
    return kinds;
}

std::optional<SimOptions> readSimOptions(const QCommandLineParser& parser, QString* error) {
    SimOptions options;
    options.pty = parser.isSet(kPty);
    options.listProfiles = parser.isSet(kList);
    options.line.paced = parser.isSet(kPaced);
    options.line.log = parser.isSet(kLog);
    options.line.still = parser.isSet(kStill);
    // The first bad --module stops reading, and its message stays in *error.
    for (const QString& argument : parser.values(kModule)) {
        const auto module = parseModuleArgument(argument, error);
        if (!module) {
            return std::nullopt;
        }
        options.modules.push_back(*module);
    }
    // Demo modules come after any given with --module, and they are also added when none are
    // given.
    if (parser.isSet(kDemo) || options.modules.empty()) {
        const auto demo = demoModules();
        options.modules.insert(options.modules.end(), demo.begin(), demo.end());
    }
    // Ranges: baud from 300 to 4000000, seed from 0 to 0x7FFFFFFF so it stays non-negative through
    // the unsigned cast, and late-ms up to 600000.
    const auto baud = intOption(parser, kBaud, 300, 4000000, error);
    if (!baud) {
        return std::nullopt;
    }
    const auto seed = intOption(parser, kSeed, 0, 0x7FFFFFFF, error);
    if (!seed) {
        return std::nullopt;
    }
    const auto lateMs = intOption(parser, kLateMs, 0, 600000, error);
    if (!lateMs) {
        return std::nullopt;
    }
    options.line.baud = *baud;
    options.faults.seed = static_cast<std::uint32_t>(*seed);
    options.faults.lateMs = *lateMs;
    // --fault sets the rate to 0.1, and --fault-rate, read after it, overrides that; a
    // --fault-rate on its own sets a rate with no kinds chosen.
    if (parser.isSet(kFault)) {
        const auto kinds = parseFaultKinds(parser.value(kFault), error);
        if (!kinds) {
            return std::nullopt;
        }
        options.faults.randomKinds = *kinds;
        options.faults.rate = kDefaultFaultRate;
    }
    if (parser.isSet(kFaultRate)) {
        bool ok = false;
        const double rate = parser.value(kFaultRate).toDouble(&ok);
        if (!ok || rate < 0.0 || rate > 1.0) {
            *error = QStringLiteral("--fault-rate wants a number from 0 to 1, not \"%1\"")
                         .arg(parser.value(kFaultRate));
            return std::nullopt;
        }
        options.faults.rate = rate;
    }
    return options;
}

} // namespace sim
