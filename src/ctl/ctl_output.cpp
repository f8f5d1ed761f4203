#include "ctl/ctl_output.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cstdio>

void printLine(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printJson(const QJsonObject& document) {
    std::fputs(QJsonDocument(document).toJson(QJsonDocument::Indented).constData(), stdout);
    std::fflush(stdout);
}

void printError(const QString& message) {
    // The line's own messages are written for a message box and may run over several lines.
    static const QRegularExpression breaks(QStringLiteral("\\s*\\n\\s*"));
    QString line = message.trimmed();
    line.replace(breaks, QStringLiteral(" "));
    std::fputs(QStringLiteral("qxctl: %1\n").arg(line).toUtf8().constData(), stderr);
    std::fflush(stderr);
}
