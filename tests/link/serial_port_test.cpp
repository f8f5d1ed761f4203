#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "link/clock.h"
#include "link/exchange.h"
#include "link/modbus_frame.h"
#include "link/serial_port.h"
#include "sim/bus.h"

namespace {

// The far end of a pseudo-terminal, standing in for a module on a real serial line.
class PtyModule {
public:
    PtyModule() {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_fd >= 0 && grantpt(m_fd) == 0 && unlockpt(m_fd) == 0) {
            m_path = QString::fromLocal8Bit(ptsname(m_fd));
        }
        m_bus.add(1, QStringLiteral("generic"));
    }
    ~PtyModule() { hangUp(); }

    QString path() const { return m_path; }
    // Answers every request through the simulator, or keeps silent.
    void serve(bool answer) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this, answer] {
            char buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0 && answer) {
                const QByteArray reply = m_bus.handle(QByteArray(buffer, int(n))).bytes;
                EXPECT_EQ(::write(m_fd, reply.constData(), reply.size()), reply.size());
            }
        });
    }
    // Bytes on the line as a module would put them, without being asked.
    void write(const QByteArray& bytes) {
        EXPECT_EQ(::write(m_fd, bytes.constData(), bytes.size()), bytes.size());
    }
    // Answers every request with the first `count` bytes of the module's reply only.
    void serveCut(int count) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this, count] {
            char buffer[256];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                write(m_bus.handle(QByteArray(buffer, int(n))).bytes.left(count));
            }
        });
    }
    void hangUp() {
        m_notifier.reset();
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
    QString m_path;
    sim::Bus m_bus;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Runs the test's own event loop until `result` is set, at most ten seconds (a loaded machine
// running the sanitizer build is slow; a passing test ends as soon as the reply is in).
void waitFor(const std::optional<ExchangeResult>& result) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(10000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (result) {
            QCoreApplication::exit(0);
        }
    });
    poll.start(1);
    QCoreApplication::exec();
}

ExchangeRequest idReadWithin(int timeoutMs) {
    return {modbus::readRegisters(1, 0x50, 8), 21, timeoutMs, LengthTest::Exactly};
}

TEST(SerialPortOnPty, ExchangesAFrameThroughTheRealSerialStack) {
    PtyModule module;
    ASSERT_FALSE(module.path().isEmpty());
    SerialPort port(module.path());
    QString error;
    ASSERT_TRUE(port.applySettings(SerialSettings{}, &error)) << error.toStdString();
    ASSERT_TRUE(port.open(&error)) << error.toStdString();
    module.serve(true);

    SystemClock clock;
    Exchange exchange(&port, &clock);
    std::optional<ExchangeResult> result;
    exchange.submit(idReadWithin(5000), nullptr, [&](const ExchangeResult& r) { result = r; });
    waitFor(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->verdict, Verdict::Accepted);
    EXPECT_EQ(result->reply.size(), 21);
}

// Runs the event loop for `ms`.
void runFor(int ms) {
    QTimer::singleShot(ms, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

TEST(SerialPortOnPty, StaysQuietUntilTheAwaitedBytesAreThereYetReachesEveryByte) {
    PtyModule module;
    SerialPort port(module.path());
    QString error;
    ASSERT_TRUE(port.open(&error)) << error.toStdString();
    int arrivals = 0;
    QObject::connect(&port, &Port::bytesArrived, [&] { ++arrivals; });

    port.awaitBytes(10);
    module.write(QByteArray(6, 'a'));
    runFor(50);
    EXPECT_EQ(arrivals, 0) << "woken before the ten bytes were there";
    EXPECT_EQ(port.bytesWaiting(), 6);
    EXPECT_EQ(port.takeAll(), QByteArray(6, 'a')) << "held-back bytes out of reach";

    module.write(QByteArray(4, 'b'));
    port.awaitBytes(3);
    runFor(50);
    EXPECT_GE(arrivals, 1);
    EXPECT_EQ(port.takeAll(), QByteArray(4, 'b'));

    port.awaitBytes(1);
    module.write("c");
    runFor(50);
    EXPECT_GE(arrivals, 2);
    EXPECT_EQ(port.takeAll(), QByteArray("c"));
}

TEST(SerialPortOnPty, ReplyCutShortIsJudgedOnTheBytesThatCame) {
    // The first look waits for five bytes, then for the rest the header announces: a reply
    // that stops in between must still be read when the wait ends.
    PtyModule module;
    SerialPort port(module.path());
    QString error;
    ASSERT_TRUE(port.open(&error)) << error.toStdString();
    module.serveCut(12);
    SystemClock clock;
    Exchange exchange(&port, &clock);
    std::optional<ExchangeResult> result;
    exchange.submit(idReadWithin(300), nullptr, [&](const ExchangeResult& r) { result = r; });
    waitFor(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->verdict, Verdict::WrongLength);
    EXPECT_EQ(result->reply.size(), 12);
}

TEST(SerialPortOnPty, LineGoneMidWaitEndsTheRequest) {
    PtyModule module;
    SerialPort port(module.path());
    QString error;
    ASSERT_TRUE(port.open(&error)) << error.toStdString();
    module.serve(false);

    SystemClock clock;
    Exchange exchange(&port, &clock);
    int told = 0;
    QObject::connect(&exchange, &Exchange::portFailed, [&] { ++told; });
    std::optional<ExchangeResult> result;
    exchange.submit(idReadWithin(1500), nullptr, [&](const ExchangeResult& r) { result = r; });
    QTimer::singleShot(20, [&] { module.hangUp(); });
    waitFor(result);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->verdict, Verdict::PortFailure);
    EXPECT_LT(result->elapsedMs, 1500);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(port.isOpen());
}

// The workstation reads the terminal's queue itself (the end of a reply, bytes straggling in
// after it); the serial stack's own notification of the same bytes then finds the queue empty.
// An empty queue is no broken line: the port stays open and the next exchange goes through.
TEST(SerialPortOnPty, AQueueAlreadyReadIsNoBrokenLine) {
    PtyModule module;
    SerialPort port(module.path());
    // A reader of the same queue that takes the bytes whenever the line is readable, as the
    // exchange does at the end of the gap after a reply; watching before the port opens, it is
    // told first.
    const int watched = ::open(module.path().toLocal8Bit().constData(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(watched, 0);
    QSocketNotifier drain(watched, QSocketNotifier::Read);
    int drained = 0;
    QObject::connect(&drain, &QSocketNotifier::activated,
                     [&] { drained += static_cast<int>(port.takeAll().size()); });
    QString error;
    ASSERT_TRUE(port.open(&error)) << error.toStdString();
    int lost = 0;
    QObject::connect(&port, &Port::lost, [&] { ++lost; });
    for (int i = 0; i < 20; ++i) {
        module.write("xyz");
        runFor(5);
    }
    drain.setEnabled(false);
    ::close(watched);
    EXPECT_GT(drained, 0);
    EXPECT_EQ(lost, 0) << "an empty read taken for a broken line";
    EXPECT_TRUE(port.isOpen());
}

TEST(SerialPortSettings, RefusesWhatTheLineCannotDo) {
    SerialPort port(QStringLiteral("/dev/qxbench-no-such-device"));
    const struct {
        int dataBits;
        QString stopBits;
        int handshaking;
        bool ok;
    } cases[] = {
        {8, "1", 0, true},    {5, "2", 2, true}, {4, "1", 0, false}, {8, "1", 3, false},
#ifndef Q_OS_WIN
        {8, "1.5", 0, false},
#endif
    };
    for (const auto& c : cases) {
        SerialSettings settings;
        settings.dataBits = c.dataBits;
        settings.stopBits = c.stopBits;
        settings.handshaking = c.handshaking;
        QString error;
        EXPECT_EQ(port.applySettings(settings, &error), c.ok) << c.dataBits << c.handshaking;
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
    QString error;
    EXPECT_FALSE(port.open(&error));
    EXPECT_FALSE(error.isEmpty());
}

// Runs its scope as an unprivileged user when the tests run as root, whom no file mode stops.
class WithoutPrivileges {
public:
    WithoutPrivileges() : m_wasRoot(::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        if (m_wasRoot) {
            EXPECT_EQ(::seteuid(kNobody), 0);
        }
    }
    ~WithoutPrivileges() {
        if (m_wasRoot) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    WithoutPrivileges(const WithoutPrivileges&) = delete;
    WithoutPrivileges& operator=(const WithoutPrivileges&) = delete;

private:
    bool m_wasRoot;
};

TEST(SerialPortOpenFailure, NamesTheGroupOnlyWhenTheUserLacksAccess) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PtyModule module;
    ASSERT_FALSE(module.path().isEmpty());
    SerialPort holder(module.path());
    QString error;
    ASSERT_TRUE(holder.open(&error)) << error.toStdString();

    const struct {
        const char* what;
        std::function<QString()> device;
        bool groupAdvice;
    } cases[] = {
        {"a device this user may not read or write",
         [&] {
             const QString path = dir.filePath(QStringLiteral("ttyLOCKED"));
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
             return path;
         },
         true},
        {"a device another program holds", [&] { return module.path(); }, false},
        {"a device that is not there", [&] { return dir.filePath(QStringLiteral("ttyMISSING")); },
         false},
    };
    for (const auto& c : cases) {
        SerialPort port(c.device());
        QString reason;
        {
            // The holder's lock must still stop a user who may open the device.
            std::optional<WithoutPrivileges> user;
            if (c.groupAdvice) {
                user.emplace();
            }
            EXPECT_FALSE(port.open(&reason)) << c.what;
        }
        EXPECT_EQ(reason.contains(QStringLiteral("usermod -aG dialout")), c.groupAdvice)
            << c.what << ": " << reason.toStdString();
        EXPECT_EQ(reason.contains(QStringLiteral("被其他程序占用")), !c.groupAdvice)
            << c.what << ": " << reason.toStdString();
    }
}

} // namespace
