/*
 * Runs the qxsim simulator as a real process on a pseudo-terminal and checks it from outside,
 * through a serial port or an external Modbus master. Each test starts its own SimProcess with the
 * modules and options it needs, sends raw frames with exchangeOverSerial and compares the bytes
 * that come back. The Mbpoll fixture goes through an independent master program instead and reads
 * its printed output. RefusesBadOptionsWithAMessage starts the binary directly and checks only the
 * exit code and the output streams.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "link/modbus_frame.h"
#include "link/reply_check.h"
#include "sim_process.h"

namespace {

// A reply of eight registers: address, function and byte count (3), sixteen data bytes and two CRC
// bytes make 21.
constexpr int kIdentification = 21;

TEST(QxsimProcess, AnswersItsIdentificationBlockThroughARealSerialPort) {
    SimProcess sim({"--module", "5:generic", "--module", "6:dcmeter-short"});
    ASSERT_FALSE(sim.device().isEmpty()) << sim.errorOutput().toStdString();

    // Function 3 for eight registers from 0x0050, the same block that ReadsTheIdentificationBlock
    // reads through mbpoll.
    const QByteArray request = modbus::readRegisters(5, 0x0050, 8);
    const QByteArray reply = exchangeOverSerial(sim.device(), request, kIdentification);
    ASSERT_EQ(reply.size(), kIdentification);
    EXPECT_EQ(judgeReply(request, reply, kIdentification, LengthTest::Exactly), Verdict::Accepted);
    // Offset 9 is the seventh data byte, that is registers 0x0053 and 0x0054, which mbpoll shows
    // as references 84 and 85.
    EXPECT_EQ(reply.mid(9, 4), QByteArray::fromHex("01F40005"));
    // Offsets 13 to 18 are registers 0x0055 to 0x0057: six ASCII characters, two per register.
    EXPECT_EQ(reply.mid(13, 6), QByteArray("753798"));

    // The four-character code ends at its first zero byte.
    const QByteArray shortCode =
        exchangeOverSerial(sim.device(), modbus::readRegisters(6, 0x0050, 8), kIdentification);
    ASSERT_EQ(shortCode.size(), kIdentification);
    EXPECT_EQ(shortCode.mid(13, 6), QByteArray("QMRV\0\0", 6));

    // A vendor frame has no length field; the silence after it ends it. Without the firmware's
    // guard pair the module does not take it.
    const QByteArray zero =
        modbus::vendor(5, 0x0A, 0x30, modbus::kFirmwareGuardFirst, modbus::kFirmwareGuardSecond);
    // This call waits out the silence that ends the frame and then collects the 38-byte reply.
    EXPECT_EQ(exchangeOverSerial(sim.device(), zero, 38).size(), 38);
    // With any other guard pair, here 0x55 0xAA, nothing comes back within the full 1000 ms wait.
    EXPECT_TRUE(
        exchangeOverSerial(sim.device(), modbus::vendor(5, 0x0A, 0x30, 0x55, 0xAA), 38, 1000)
            .isEmpty());
    // A function the module does not serve is refused the Modbus way: exception 01.
    const QByteArray inputRead = modbus::closed(QByteArray::fromHex("050400000002"));
    // Function 4 with the error bit set becomes 0x84, followed by exception code 01.
    EXPECT_EQ(exchangeOverSerial(sim.device(), inputRead, 5),
              modbus::closed(QByteArray::fromHex("058401")));
    // The simulator must exit with code 0 after SIGTERM.
    EXPECT_TRUE(sim.stop()) << sim.errorOutput().toStdString();
}

TEST(QxsimProcess, InjectsTheFaultsItIsAskedFor) {
    // A rate of 1 puts the fault on every reply, so the first reply is already spoiled.
    SimProcess sim({"--module", "5:generic", "--fault", "badcrc", "--fault-rate", "1"});
    ASSERT_FALSE(sim.device().isEmpty());
    const QByteArray request = modbus::readRegisters(5, 0x0050, 8);
    const QByteArray reply = exchangeOverSerial(sim.device(), request, kIdentification);
    EXPECT_EQ(judgeReply(request, reply, kIdentification, LengthTest::Exactly), Verdict::BadCrc);
    EXPECT_TRUE(sim.stop());
    // The count appears only when the process ends, so it is read after stop() has returned.
    EXPECT_TRUE(sim.errorOutput().contains("1 faults injected"));
}

TEST(QxsimProcess, PacedRepliesTakeTheLinesTime) {
    // At 1200 baud a character of ten bits takes 8.3 ms: the request's 8 characters, the 3.5
    // characters of silence that end it and the reply's 21 characters take 271 ms.
    SimProcess sim({"--module", "5:generic", "--paced", "--baud", "1200"});
    ASSERT_FALSE(sim.device().isEmpty());
    qint64 elapsedMs = 0;
    const QByteArray reply = exchangeOverSerial(sim.device(), modbus::readRegisters(5, 0x0050, 8),
                                                kIdentification, 3000, &elapsedMs);
    EXPECT_EQ(reply.size(), kIdentification);
    EXPECT_GE(elapsedMs, 265);
}

TEST(QxsimProcess, EndsWhenItsStandardInputCloses) {
    SimProcess sim({"--module", "5:generic"});
    ASSERT_FALSE(sim.device().isEmpty());
    // The simulator sees end-of-file on its standard input and must exit by itself.
    sim.process().closeWriteChannel();
    ASSERT_TRUE(sim.process().waitForFinished(10000));
    EXPECT_EQ(sim.process().exitCode(), 0);
}

TEST(QxsimProcess, RefusesBadOptionsWithAMessage) {
    for (const QStringList& bad :
         {QStringList{"--module", "250:generic"}, QStringList{"--module", "5:unknown"},
          QStringList{"--fault", "sometimes"}}) {
        QProcess process;
        // Started without --pty, so it prints no device path; an empty stdout also shows that
        // nothing was served.
        process.start(QStringLiteral(QXSIM_PATH), bad);
        ASSERT_TRUE(process.waitForFinished(10000));
        // Exit code 2 is the one expected for a bad option; the joined arguments name the failing
        // case.
        EXPECT_EQ(process.exitCode(), 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardError().startsWith("qxsim: "));
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}

// An independent Modbus master.
class Mbpoll : public ::testing::Test {
protected:
    // m_sim is a member, so the simulator has already started before the skip check runs.
    void SetUp() override {
        m_mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
        if (m_mbpoll.isEmpty()) {
            GTEST_SKIP() << "mbpoll is not installed";
        }
        ASSERT_FALSE(m_sim.device().isEmpty());
    }

    // mbpoll numbers registers from 1: reference = register + 1.
    QString read(int address, int reg, int count) {
        return run(address, reg, {"-c", QString::number(count), m_sim.device()});
    }
    // One value goes by function 6, more by function 16.
    QString write(int address, int reg, const QStringList& values) {
        return run(address, reg, QStringList{m_sim.device()} + values);
    }

    QString run(int address, int reg, const QStringList& tail) {
        QProcess process;
        // RTU at 9600 baud with no parity, a 5-second timeout, holding registers (-t 4), one poll
        // only (-1); `tail` adds the count or values.
        process.start(m_mbpoll, QStringList{"-m", "rtu", "-a", QString::number(address), "-b",
                                            "9600", "-P", "none", "-o", "5", "-t", "4", "-r",
                                            QString::number(reg + 1), "-1"} +
                                    tail);
        // If mbpoll does not finish within 20 s, the exit code check below reports it.
        process.waitForFinished(20000);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    QString m_mbpoll;
    SimProcess m_sim{{"--module", "7:generic"}};
};

TEST_F(Mbpoll, ReadsTheIdentificationBlock) {
    // Registers 0x0050 to 0x0057 show as references 81 to 88; reference 83 is not checked.
    const QString out = read(7, 0x0050, 8);
    for (const char* line : {"[81]: \t7", "[82]: \t1", "[84]: \t500", "[85]: \t5", "[86]: \t14133",
                             "[87]: \t13111", "[88]: \t14648"}) {
        EXPECT_TRUE(out.contains(QLatin1String(line))) << line << "\n" << out.toStdString();
    }
}

TEST_F(Mbpoll, WritesARegisterThatSticks) {
    EXPECT_TRUE(write(7, 0x004E, {"42"}).contains("Written 1 references"));
    EXPECT_TRUE(read(7, 0x004E, 1).contains("[79]: \t42"));
    // Two values go out in one function 16 write to 0x0053 and 0x0054, over the values 500 and 5
    // that the identification read showed there.
    EXPECT_TRUE(write(7, 0x0053, {"250", "3"}).contains("Written 2 references"));
    const QString out = read(7, 0x0053, 2);
    EXPECT_TRUE(out.contains("[84]: \t250") && out.contains("[85]: \t3")) << out.toStdString();
}

} // namespace
