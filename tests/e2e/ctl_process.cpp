#include "ctl_process.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Generous: a loaded machine running the sanitizer build must never wait it out.
constexpr int kRunLimitMs = 120'000;

} // namespace

QJsonObject CtlRunResult::json() const {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    return error.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}

QStringList CtlRunResult::outLines() const {
    return QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CtlRunResult runQxctl(const QStringList& arguments, const QByteArray& input) {
    CtlRunResult result;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(QXCTL_PATH), arguments);
    if (!input.isEmpty()) {
        process.write(input);
        process.closeWriteChannel();
    }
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
