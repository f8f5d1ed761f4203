/*
 * Runs the built qxctl as a child process and gathers its exit status, output and run time into a
 * CtlRunResult. That result's helpers read standard output either as one JSON object or as
 * non-empty lines.
 */
#include "ctl_process.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Generous: a loaded machine running the sanitizer build must never wait it out.
constexpr int kRunLimitMs = 120'000;

} // namespace

QJsonObject CtlRunResult::json() const {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    // Malformed output and a document that is an array both give an empty object.
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

QStringList CtlRunResult::outLines() const {
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CtlRunResult runQxctl(const QStringList& arguments, const QByteArray& input) {
    // Every qxctl of the test run keeps its settings and test records here, never with the user.
    static const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    CtlRunResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(QXCTL_PATH), arguments);
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
    // A run that hangs past the limit or crashes is killed and reaped, and the result keeps its
    // status of -1 and an elapsed time of 0.
    if (!process.waitForFinished(kRunLimitMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.elapsedMs = clock.elapsed();
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
