#pragma once

#include <QJsonObject>
#include <QString>

// How a qxctl run ends.
enum ExitStatus {
    kExitSuccess = 0,
    kExitModuleFailure = 1, // no answer, a wrong answer, or no line to ask on
    kExitUsage = 2,
};

// Results go to standard output, line by line or as one JSON document; every error to standard
// error as one line.
void printLine(const QString& text);
void printJson(const QJsonObject& document);
void printError(const QString& message);
