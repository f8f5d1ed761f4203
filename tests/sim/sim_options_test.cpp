/*
 * Checks parsing of the simulator's command line: module arguments of the form address:profile,
 * comma-separated fault lists, and the options that addSimOptions adds and readSimOptions reads
 * back. A refused input gives an empty optional and fills the error text.
 */
#include <gtest/gtest.h>

#include "sim/sim_options.h"

using namespace sim;

namespace {

TEST(SimOptions, ModuleArguments) {
    QString error;
    const auto byName = parseModuleArgument("7:battery", &error);
    ASSERT_TRUE(byName.has_value());
    EXPECT_EQ(byName->address, 7);
    EXPECT_EQ(byName->profile, "battery");
    // Address 0 is accepted, and a profile may be named by a code as well as by a name.
    EXPECT_TRUE(parseModuleArgument("0:QMRV", &error).has_value());

    for (const char* bad :
         {"7", "x:battery", "255:battery", "250:battery", "-1:battery", "7:no-such-module", "7:"}) {
        error.clear();
        EXPECT_FALSE(parseModuleArgument(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(SimOptions, FaultLists) {
    QString error;
    const auto kinds = parseFaultKinds("silence,badcrc,late", &error);
    ASSERT_TRUE(kinds.has_value());
    EXPECT_EQ(*kinds,
              (std::vector<FaultKind>{FaultKind::Silence, FaultKind::BadCrc, FaultKind::Late}));
    EXPECT_FALSE(parseFaultKinds("silence,typo", &error).has_value());
    EXPECT_TRUE(error.contains("typo"));
    // A list with no names in it is refused.
    EXPECT_FALSE(parseFaultKinds(",", &error).has_value());
}

TEST(SimOptions, CommandLine) {
    const auto read = [](QStringList args, QString* error) {
        QCommandLineParser parser;
        addSimOptions(parser);
        // QCommandLineParser takes the first argument as the program name, so one is put in front.
        args.prepend("qxsim");
        EXPECT_TRUE(parser.parse(args)) << parser.errorText().toStdString();
        return readSimOptions(parser, error);
    };
    QString error;
    // With no options, the demo modules are loaded, faults are off and the line runs at 9600 baud.
    const auto plain = read({}, &error);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->modules.size(), demoModules().size());
    EXPECT_EQ(plain->faults.rate, 0.0);
    EXPECT_EQ(plain->line.baud, 9600);

    const auto full = read({"--pty", "--module", "5:generic", "--module", "6:QMRV", "--fault",
                            "short,long", "--fault-rate", "0.5", "--seed", "9", "--paced", "--baud",
                            "19200", "--late-ms", "300", "--log", "--still"},
                           &error);
    ASSERT_TRUE(full.has_value()) << error.toStdString();
    EXPECT_TRUE(full->pty);
    ASSERT_EQ(full->modules.size(), 2u);
    EXPECT_EQ(full->modules[1].address, 6);
    EXPECT_EQ(full->faults.rate, 0.5);
    EXPECT_EQ(full->faults.randomKinds.size(), 2u);
    EXPECT_EQ(full->faults.seed, 9u);
    EXPECT_EQ(full->faults.lateMs, 300);
    EXPECT_TRUE(full->line.paced);
    EXPECT_TRUE(full->line.log);
    EXPECT_TRUE(full->line.still);
    EXPECT_FALSE(plain->line.still);
    EXPECT_EQ(full->line.baud, 19200);

    const auto faultsOnly = read({"--module", "5:generic", "--fault", "late"}, &error);
    ASSERT_TRUE(faultsOnly.has_value());
    // Naming fault kinds without --fault-rate gives a rate of 0.1.
    EXPECT_EQ(faultsOnly->faults.rate, 0.1);
    // --demo adds the demo modules after the one given by --module.
    EXPECT_EQ(read({"--module", "5:generic", "--demo"}, &error)->modules.size(),
              1 + demoModules().size());

    for (const QStringList& bad : {QStringList{"--fault-rate", "1.5"},
                                   {"--baud", "fast"},
                                   {"--late-ms", "-1"},
                                   {"--module", "300:generic"}}) {
        error.clear();
        // These pass the parser but are refused by readSimOptions, which must say why.
        EXPECT_FALSE(read(bad, &error).has_value()) << bad.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
