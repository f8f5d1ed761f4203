/*
 * Checks how the command line turns into start settings. The local parse helper registers the
 * program's options with describeOptions, prepends a program name, and returns either readOptions'
 * result or the parser's own error text. startSettings then lays those options over the stored
 * serial settings.
 */
#include <QCommandLineParser>
#include <gtest/gtest.h>

#include "link/link.h"
#include "shell/command_line.h"

namespace {

// `args` is taken by value, so prepending the program name leaves the caller's list alone.
// QCommandLineParser treats the first element as the program, so without it the first real option
// would be lost.
std::optional<StartOptions> parse(QStringList args, QString* error) {
    QCommandLineParser parser;
    describeOptions(parser);
    args.prepend(QStringLiteral("qxbench"));
    if (!parser.parse(args)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    return readOptions(parser, error);
}

} // namespace

TEST(CommandLine, DemoOrPortOverrideTheStoredPortOnly) {
    SerialSettings stored;
    stored.portName = QStringLiteral("ttyUSB0");
    stored.baudRate = 19200;
    QString error;

    // --demo changes only the port to the demo bus and keeps the stored baud of 19200. With no
    // options at all, the stored settings come back unchanged.
    const auto demo = parse({QStringLiteral("--demo")}, &error);
    ASSERT_TRUE(demo);
    EXPECT_EQ(startSettings(stored, *demo).portName, Link::demoBusName());
    EXPECT_EQ(startSettings(stored, *demo).baudRate, 19200);

    const auto port = parse({QStringLiteral("--port"), QStringLiteral("/dev/pts/7")}, &error);
    ASSERT_TRUE(port);
    EXPECT_EQ(startSettings(stored, *port).portName, QStringLiteral("/dev/pts/7"));

    const auto none = parse({}, &error);
    ASSERT_TRUE(none);
    EXPECT_EQ(startSettings(stored, *none), stored);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
    // Refused inputs: --demo together with --port, --port with no value, a blank port, the unknown
    // --baud, and a bare positional argument. Each must fail and leave an error text.
    const QList<QStringList> bad = {
        {QStringLiteral("--demo"), QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")},
        {QStringLiteral("--port")},
        {QStringLiteral("--port"), QStringLiteral("  ")},
        {QStringLiteral("--baud"), QStringLiteral("9600")},
        {QStringLiteral("settings.ini")},
    };
    for (const QStringList& args : bad) {
        QString error;
        EXPECT_FALSE(parse(args, &error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}
