// qxctl as a production line runs it: a real process on a qxsim pseudo-terminal.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>

#include "ctl_process.h"
#include "panels/framework/window/panel_window.h"
#include "panels/panel_catalog.h"
#include "shell/model_table.h"
#include "sim_process.h"
#include "support/panel_bench.h"
#include "support/qt_print.h"

namespace {

// Exit status for arguments that are refused before anything is sent on the line.
constexpr int kUsage = 2;
// Exit status when the line or a module fails, as with silence, a wrong reply or a port that
// cannot be opened.
constexpr int kModuleFailure = 1;

// Appends the simulator's pseudo-terminal as --port, so the command talks to that qxsim process.
QStringList on(const SimProcess& sim, const QStringList& arguments) {
    return arguments + QStringList{QStringLiteral("--port"), sim.device()};
}

// A failure is told on standard error in exactly one line.
void expectOneErrorLine(const CtlRunResult& run) {
    // Exactly one newline means a single line that ends with its break.
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("qxctl: "))) << run.err.toStdString();
}

} // namespace

TEST(Qxctl, ScanListsEachModuleWithItsRangesAndTheWindowThatOpensIt) {
    // Modules sit at 5, 7 and 9, all inside the scanned range of 4 to 10, and the JSON lists them
    // in that order.
    SimProcess sim({"--module", "5:ac24", "--module", "7:power7", "--module", "9:dcmeter-short"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    const CtlRunResult json = runQxctl(on(sim, {"scan", "--first", "4", "--last", "10", "--json"}));
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray modules = json.json().value(QStringLiteral("modules")).toArray();
    ASSERT_EQ(modules.size(), 3);
    const QJsonObject first = modules.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("address")).toInt(), 5);
    EXPECT_EQ(first.value(QStringLiteral("model")).toString(), QStringLiteral("753798"));
    EXPECT_EQ(first.value(QStringLiteral("voltage_range")).toInt(), 250);
    EXPECT_EQ(first.value(QStringLiteral("current_range")).toInt(), 5);
    EXPECT_EQ(first.value(QStringLiteral("panel")).toString(),
              QStringLiteral("QX-75379 12路/24路产品测试窗口"));
    EXPECT_EQ(modules.at(1).toObject().value(QStringLiteral("panel")).toString(),
              QStringLiteral("QX-75567 7路单相功率产品测试窗口"));
    const QJsonObject shortCode = modules.at(2).toObject();
    EXPECT_EQ(shortCode.value(QStringLiteral("address")).toInt(), 9);
    // The -short profile reports a four-character model code, and the scan still maps it to a
    // window.
    EXPECT_EQ(shortCode.value(QStringLiteral("model")).toString(), QStringLiteral("QMRV"));
    EXPECT_EQ(shortCode.value(QStringLiteral("panel")).toString(),
              QStringLiteral("7339/7388/7383产品测试窗口"));

    // For people: the module list's row, then the window.
    const CtlRunResult plain = runQxctl(on(sim, {"scan", "--first", "5", "--last", "5"}));
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    // The columns are tab-separated: the address in decimal with its hex in brackets, the model,
    // the V and A ranges, then the window title.
    EXPECT_EQ(plain.outLines(), QStringList{QStringLiteral(
                                    "5(05H)\t753798\tV 250\tA 5\tQX-75379 12路/24路产品测试窗口")});
    EXPECT_TRUE(plain.err.isEmpty());
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

// A module that answers without a model code is listed as answering, with why and where its
// code may be, never with what it sent in place of one.
TEST(Qxctl, ScanTellsAModuleWithoutAModelCodeAndTheBankToTry) {
    // --still holds the simulated registers fixed, and this profile answers the scan without a
    // model code.
    SimProcess sim({"--still", "--module", "3:dc32-upper"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    const CtlRunResult json = runQxctl(on(sim, {"scan", "--first", "3", "--last", "3", "--json"}));
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonArray modules = json.json().value(QStringLiteral("modules")).toArray();
    ASSERT_EQ(modules.size(), 1);
    const QJsonObject module = modules.at(0).toObject();
    EXPECT_EQ(module.value(QStringLiteral("address")).toInt(), 3);
    EXPECT_FALSE(module.value(QStringLiteral("identified")).toBool());
    EXPECT_FALSE(module.contains(QStringLiteral("model")));
    const QString remark = module.value(QStringLiteral("remark")).toString();
    // Only the start of the remark and one address it must contain are fixed here, so the rest of
    // its wording may change.
    EXPECT_TRUE(remark.startsWith(QStringLiteral("应答异常 02"))) << remark.toStdString();
    EXPECT_TRUE(remark.contains(QStringLiteral("0x00F0"))) << remark.toStdString();

    const CtlRunResult plain = runQxctl(on(sim, {"scan", "--first", "3", "--last", "3"}));
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    EXPECT_EQ(plain.outLines(),
              QStringList{QStringLiteral("3(03H)\t未识别\t\t\t") + remark});
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

// qxctl reads what the panel of the same module kind shows for the same registers: both modules
// hold their registers still, one in qxsim behind the real serial stack, one in process.
TEST(Qxctl, ReadPrintsEveryBoxAsThePanelShowsItForTheSameRegisters) {
    // Both profiles run on one simulator, and each pass of the loop reads one of them over the
    // serial line.
    SimProcess sim({"--still", "--module", "5:ac24", "--module", "7:power7"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    for (const auto& [address, profile] : {std::pair{5, "ac24"}, std::pair{7, "power7"}}) {
        SCOPED_TRACE(profile);
        const CtlRunResult run = runQxctl(
            on(sim, {"read", "--address", QString::number(address), "--count", "2", "--json"}));
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonObject read = run.json();
        EXPECT_EQ(read.value(QStringLiteral("address")).toInt(), address);
        const QJsonArray polls = read.value(QStringLiteral("polls")).toArray();
        ASSERT_EQ(polls.size(), 2);

        // An in-process bench holds the same profile still, so its panel shows the registers qxctl
        // has just read.
        PanelBench bench;
        bench.addStillModule(static_cast<std::uint8_t>(address), QString::fromLatin1(profile));
        EXPECT_EQ(read.value(QStringLiteral("model")).toString(), bench.state.CurrentModel);
        // The window is chosen from the bench's model; null here means no panel is registered for
        // that model.
        const PanelEntry* entry = findPanel(panelForModel(bench.state.CurrentModel));
        ASSERT_NE(entry, nullptr);
        auto* panel = qobject_cast<PanelWindow*>(entry->make(bench.bench));
        ASSERT_NE(panel, nullptr);
        int ticks = 0;
        QObject::connect(panel, &PanelWindow::polled, panel, [&ticks] { ++ticks; });
        // Waits up to 10 s for the panel's first poll, so that its boxes hold text before they are
        // compared.
        ASSERT_TRUE(bench.runUntil([&ticks] { return ticks > 0; }, 10'000));

        for (const QJsonValue& poll : polls) {
            const QJsonArray fields = poll.toObject().value(QStringLiteral("fields")).toArray();
            ASSERT_FALSE(fields.isEmpty());
            EXPECT_FALSE(poll.toObject().value(QStringLiteral("time")).toString().isEmpty());
            for (const QJsonValue& value : fields) {
                const QJsonObject field = value.toObject();
                const QString control = field.value(QStringLiteral("control")).toString();
                SCOPED_TRACE(control.toStdString());
                EXPECT_FALSE(field.value(QStringLiteral("caption")).toString().isEmpty());
                EXPECT_TRUE(field.value(QStringLiteral("accepted")).toBool());
                EXPECT_FALSE(field.value(QStringLiteral("text")).toString().isEmpty());
                // Each reading's text must match, box by box, what the panel's control of the same
                // name shows.
                EXPECT_EQ(field.value(QStringLiteral("text")).toString(), textOf(panel, control));
            }
        }
        // Closed before the next profile builds its own bench and panel.
        PanelBench::closePanel(panel);
    }
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

// Per reading the text, the number in it and its unit, and the kind; the document names the
// window and the model; the text output names them first.
TEST(Qxctl, ReadGivesKindNumberAndUnitOfEveryReadingAndNamesPanelAndModel) {
    const CtlRunResult run =
        runQxctl({"read", "--demo", "--address", "6", "--count", "1", "--json"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject read = run.json();
    // No port is given: the demo bus answers at address 6 with this model.
    EXPECT_EQ(read.value(QStringLiteral("model")).toString(), QStringLiteral("758188"));
    EXPECT_EQ(read.value(QStringLiteral("panel")).toString(), QStringLiteral("Ac16Panel"));
    EXPECT_EQ(read.value(QStringLiteral("title")).toString(),
              QStringLiteral("QX-75819 16路交流产品测试窗口"));
    const QJsonArray fields = read.value(QStringLiteral("polls"))
                                  .toArray()
                                  .at(0)
                                  .toObject()
                                  .value(QStringLiteral("fields"))
                                  .toArray();
    // Indexed by control name, so the checks below do not depend on the order of the fields.
    QHash<QString, QJsonObject> byControl;
    for (const QJsonValue& f : fields) {
        byControl.insert(f.toObject().value(QStringLiteral("control")).toString(), f.toObject());
    }
    const struct {
        const char* control;
        const char* kind;
        const char* unit;
    } expected[] = {
        {"Text3(1)", "measurement", "V"},  {"Text3(9)", "measurement", "A"},
        {"Text3(20)", "measurement", "W"}, {"Text3(28)", "measurement", ""},
        {"Text1(0)", "input", "V"},        {"Text1(1)", "input", "A"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.control);
        ASSERT_TRUE(byControl.contains(QLatin1String(e.control)));
        const QJsonObject f = byControl.value(QLatin1String(e.control));
        EXPECT_EQ(f.value(QStringLiteral("kind")).toString(), QLatin1String(e.kind));
        EXPECT_EQ(f.value(QStringLiteral("unit")).toString(), QString::fromUtf8(e.unit));
        ASSERT_TRUE(f.value(QStringLiteral("number")).isDouble());
        // The number must equal the text parsed as a double, so the two fields never disagree.
        EXPECT_EQ(f.value(QStringLiteral("number")).toDouble(),
                  f.value(QStringLiteral("text")).toString().toDouble());
    }

    const CtlRunResult plain = runQxctl({"read", "--demo", "--address", "6", "--count", "1"});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    ASSERT_GE(plain.outLines().size(), 3);
    // The first plain line names the address, model, panel class and window title, in that order.
    EXPECT_EQ(plain.outLines().at(0),
              QStringLiteral("address 6  model 758188  Ac16Panel (QX-75819 16路交流产品测试窗口)"));
    // An input row holds its caption with the unit, its text and its kind, separated by tabs, and
    // the text is the same as in the JSON run.
    EXPECT_TRUE(plain.outLines().contains(QStringLiteral("1-8路量程 (V)\t%1\tinput")
                                              .arg(byControl.value(QStringLiteral("Text1(0)"))
                                                       .value(QStringLiteral("text"))
                                                       .toString())));
}

// A model code with control characters in it is written out, never printed as it came.
TEST(Qxctl, ReadNeverPrintsAControlCharacter) {
    // Both output forms must write the escape byte out.
    for (const bool json : {false, true}) {
        QStringList arguments{QStringLiteral("read"),      QStringLiteral("--demo"),
                              QStringLiteral("--address"), QStringLiteral("6"),
                              QStringLiteral("--count"),   QStringLiteral("1"),
                              QStringLiteral("--model"),   QStringLiteral("7581\x1b[2J88")};
        if (json) {
            arguments << QStringLiteral("--json");
        }
        const CtlRunResult run = runQxctl(arguments);
        EXPECT_FALSE(run.out.contains('\x1b')) << json;
        EXPECT_FALSE(run.err.contains(QChar(0x1b))) << json;
        // The escape byte comes out as the four characters backslash, x, 1, b, and the rest of the
        // code is left as it was.
        const QString written = QStringLiteral("7581\\x1b[2J88");
        if (json) {
            EXPECT_EQ(run.json().value(QStringLiteral("model")).toString(), written);
        } else {
            EXPECT_TRUE(run.outLines().value(0).startsWith(
                QStringLiteral("address 6  model %1  ").arg(written)))
                << run.out.toStdString();
        }
    }
}

// The README's raw example runs as written on the demo bus.
TEST(Qxctl, TheReadmesRawExampleWorksOnTheDemoBus) {
    QFile readme(QStringLiteral(QX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    QString line;
    // Stops at the first line that begins with qxctl raw; if there is none, line holds the
    // README's last line and the assertion below fails.
    while (!readme.atEnd()) {
        line = QString::fromUtf8(readme.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("qxctl raw"))) {
            break;
        }
    }
    ASSERT_TRUE(line.startsWith(QStringLiteral("qxctl raw"))) << "no raw example";
    // Anything from # on is a trailing comment and is dropped, and the rest splits on single
    // spaces, so the example cannot hold a quoted argument with spaces.
    QStringList arguments = line.section(u'#', 0, 0).split(u' ', Qt::SkipEmptyParts);
    // Drops the program name, leaving only qxctl's arguments.
    arguments.removeFirst();
    // The example must use --demo, since no simulator is started here.
    ASSERT_TRUE(arguments.contains(QStringLiteral("--demo"))) << line.toStdString();
    const CtlRunResult run = runQxctl(arguments);
    ASSERT_EQ(run.status, 0) << line.toStdString() << "\n" << run.err.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("verdict")).toString(), QStringLiteral("accepted"));
    EXPECT_EQ(run.json().value(QStringLiteral("bytes")).toInt(), 38);
}

TEST(Qxctl, WriteUsesFunctionSixForOneValueAndSixteenForMoreAndChecksTheEcho) {
    SimProcess sim({"--still", "--module", "5:ac24"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    const CtlRunResult one =
        runQxctl(on(sim, {"write", "--address", "5", "--register", "0x0002", "1234", "--json"}));
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    const QJsonObject single = one.json();
    EXPECT_EQ(single.value(QStringLiteral("request")).toString(),
              QStringLiteral("05 06 00 02 04 D2 AB 13"));
    EXPECT_EQ(single.value(QStringLiteral("reply")).toString(),
              single.value(QStringLiteral("request")).toString());
    EXPECT_EQ(single.value(QStringLiteral("verdict")).toString(), QStringLiteral("accepted"));
    EXPECT_EQ(single.value(QStringLiteral("bytes")).toInt(), 8);
    EXPECT_TRUE(single.value(QStringLiteral("echoed")).toBool());

    const CtlRunResult more =
        runQxctl(on(sim, {"write", "--address", "5", "--register", "3", "7", "8", "0x10"}));
    ASSERT_EQ(more.status, 0) << more.err.toStdString();
    EXPECT_EQ(more.outLines(),
              (QStringList{QStringLiteral("sent      05 10 00 03 00 03 06 00 07 00 08 00 10 2D C5"),
                           QStringLiteral("received  05 10 00 03 00 03 71 8C  accepted")}));

    // What was written sticks: registers 2 to 5 read back.
    const CtlRunResult back =
        runQxctl(on(sim, {"raw", "05", "03 00 02", "0004", "--crc", "--json"}));
    ASSERT_EQ(back.status, 0) << back.err.toStdString();
    // Reading 4 registers from register 2 gives 08 data bytes: 04D2 from the single write, then 7,
    // 8 and 0x10 from the multiple one.
    EXPECT_TRUE(back.json()
                    .value(QStringLiteral("reply"))
                    .toString()
                    .startsWith(QStringLiteral("05 03 08 04 D2 00 07 00 08 00 10")));
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

TEST(Qxctl, RawVendorFrameAwaitsItsFullReplyNotTheTimeLimit) {
    SimProcess sim({"--module", "5:ac24"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    // The vendor frame's reply is 38 bytes long; --await 38 lets the command return once they
    // arrive, well inside the 20 s timeout, as the 10 s bound checks.
    const CtlRunResult run = runQxctl(on(sim, {"raw", "05 CE 0A 30 A5 5A", "--crc", "--await", "38",
                                               "--timeout", "20000", "--json"}));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject reply = run.json();
    EXPECT_EQ(reply.value(QStringLiteral("bytes")).toInt(), 38);
    EXPECT_EQ(reply.value(QStringLiteral("verdict")).toString(), QStringLiteral("accepted"));
    EXPECT_TRUE(reply.value(QStringLiteral("request"))
                    .toString()
                    .startsWith(QStringLiteral("05 CE 0A 30 A5 5A ")));
    EXPECT_TRUE(
        reply.value(QStringLiteral("reply")).toString().startsWith(QStringLiteral("05 CE")));
    EXPECT_LT(run.elapsedMs, 10'000);

    // Fewer bytes awaited than the module sends: the traffic log's verdict, and a failure.
    const CtlRunResult shortWait =
        runQxctl(on(sim, {"raw", "05CE0A30A55A", "--crc", "--await", "20"}));
    // The same frame is written here without spaces, but only 20 of its 38 reply bytes are
    // awaited. The second output line carries the wrong-length verdict, and the exit status is a
    // module failure.
    EXPECT_EQ(shortWait.status, kModuleFailure);
    ASSERT_EQ(shortWait.outLines().size(), 2);
    EXPECT_TRUE(shortWait.outLines().at(1).endsWith(QStringLiteral("  wrong length")));
    expectOneErrorLine(shortWait);
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

TEST(Qxctl, SilenceEndsEveryCommandWithStatusOneAndOneLineOnStandardError) {
    SimProcess sim({"--module", "5:ac24"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    // Address 20 in decimal is 14 hex, the address in the raw frame. The simulator has nothing at
    // 20 or 21, so each of these commands meets silence.
    const QList<QStringList> silent = {
        {"scan", "--first", "20", "--last", "21"},
        {"read", "--address", "20"},
        {"write", "--address", "20", "--register", "1", "5"},
        {"raw", "14 03 00 00 00 01", "--crc", "--timeout", "300"},
    };
    for (const QStringList& arguments : silent) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CtlRunResult run = runQxctl(on(sim, arguments));
        EXPECT_EQ(run.status, kModuleFailure);
        expectOneErrorLine(run);
    }
    const CtlRunResult scan =
        runQxctl(on(sim, {"scan", "--first", "20", "--last", "21", "--json"}));
    EXPECT_EQ(scan.status, kModuleFailure);
    // Even when it fails, --json prints a document, with an empty module list.
    EXPECT_EQ(scan.json().value(QStringLiteral("modules")).toArray().size(), 0);
    // The whole standard error text is fixed for a scan that finds nothing.
    EXPECT_EQ(scan.err, QStringLiteral("qxctl: 没有找到模块,请查明原因!\n"));

    const CtlRunResult write =
        runQxctl(on(sim, {"write", "--address", "20", "--register", "1", "5", "--json"}));
    // A silent write reports a timeout in JSON and is marked as not echoed.
    EXPECT_EQ(write.json().value(QStringLiteral("verdict")).toString(), QStringLiteral("timeout"));
    EXPECT_FALSE(write.json().value(QStringLiteral("echoed")).toBool());
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

TEST(Qxctl, AMissingPortIsAFailureToldInOneLine) {
    const CtlRunResult run =
        runQxctl({"scan", "--port", "/dev/qxctl-no-such-port", "--first", "1", "--last", "1"});
    EXPECT_EQ(run.status, kModuleFailure);
    // Nothing reaches standard output when the port cannot be opened.
    EXPECT_TRUE(run.out.isEmpty());
    expectOneErrorLine(run);
}

TEST(Qxctl, BadArgumentsEndWithStatusTwoBeforeAnythingIsSent) {
    // Each entry breaks one rule. The cases are: no command, only an option, an unknown command, a
    // scan with neither --demo nor --port or with both, first above last, 256, bad parity, an
    // option the command does not take, an extra word, a read without an address or with count 0,
    // and a write without values. The rest are a value past 65535 or not a number, address 256,
    // two values from register 65535, and raw frames with an odd digit, a non-hex pair, one byte,
    // an await of 0 or a wordy timeout.
    const QList<QStringList> bad = {
        {},
        {"--demo"},
        {"probe", "--demo"},
        {"scan"},
        {"scan", "--demo", "--port", "/dev/ttyS0"},
        {"scan", "--demo", "--first", "9", "--last", "3"},
        {"scan", "--demo", "--last", "256"},
        {"scan", "--demo", "--parity", "x"},
        {"scan", "--demo", "--crc"},
        {"scan", "--demo", "extra"},
        {"read", "--demo"},
        {"read", "--demo", "--address", "5", "--count", "0"},
        {"write", "--demo", "--address", "5", "--register", "1"},
        {"write", "--demo", "--address", "5", "--register", "1", "65536"},
        {"write", "--demo", "--address", "5", "--register", "1", "twelve"},
        {"write", "--demo", "--address", "256", "--register", "1", "1"},
        {"write", "--demo", "--address", "5", "--register", "65535", "1", "2"},
        {"raw", "--demo"},
        {"raw", "--demo", "05 0"},
        {"raw", "--demo", "05 XY"},
        {"raw", "--demo", "05"},
        {"raw", "--demo", "05 03", "--await", "0"},
        {"raw", "--demo", "05 03", "--timeout", "soon"},
    };
    for (const QStringList& arguments : bad) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const CtlRunResult run = runQxctl(arguments);
        EXPECT_EQ(run.status, kUsage);
        // Refused arguments print nothing on standard output.
        EXPECT_TRUE(run.out.isEmpty());
        expectOneErrorLine(run);
    }
}

namespace {

// A read keeps a test run that `records` lists with the same filters as the history window;
// --no-record keeps none.
TEST(Qxctl, ReadKeepsATestRunThatRecordsLists) {
    SimProcess sim({"--still", "--module", "5:ac24"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();
    // The serial is unique to this run, so records left in the shared data home by earlier runs do
    // not match it.
    const QString serial = QStringLiteral("E2E-%1").arg(QDateTime::currentMSecsSinceEpoch());
    CtlRunResult read = runQxctl(on(
        sim, {"read", "--address", "5", "--count", "2", "--serial", serial, "--operator", "赵工"}));
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    // The same module with a different serial and --no-record must add no run to the listing
    // below.
    read = runQxctl(on(sim, {"read", "--address", "5", "--serial", serial + "-x", "--no-record"}));
    ASSERT_EQ(read.status, 0) << read.err.toStdString();

    // No port is given: records reads the store under the data home that runQxctl shares across
    // calls.
    const CtlRunResult listed = runQxctl({"records", "--serial", serial, "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    const QJsonArray runs = listed.json().value(QStringLiteral("runs")).toArray();
    ASSERT_EQ(runs.size(), 1);
    const QJsonObject run = runs[0].toObject();
    EXPECT_EQ(run.value(QStringLiteral("serial")).toString(), serial);
    EXPECT_EQ(run.value(QStringLiteral("operator")).toString(), QStringLiteral("赵工"));
    EXPECT_EQ(run.value(QStringLiteral("address")).toInt(), 5);
    EXPECT_FALSE(run.value(QStringLiteral("model")).toString().isEmpty());
    // A read records a run whose verdict is none.
    EXPECT_EQ(run.value(QStringLiteral("verdict")).toString(), QStringLiteral("none"));
    EXPECT_FALSE(run.value(QStringLiteral("ended")).toString().isEmpty());

    const CtlRunResult csv = runQxctl({"records", "--serial", serial, "--csv"});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.outLines().size(), 2) << "a heading and the run";
    // An unknown verdict filter is refused as usage, and the message names the option.
    const CtlRunResult bad = runQxctl({"records", "--verdict", "maybe"});
    EXPECT_EQ(bad.status, kUsage);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--verdict"))) << bad.err.toStdString();
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

} // namespace
