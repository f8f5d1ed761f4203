#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// One finished qxctl run.
struct CtlRunResult {
    int status = -1; // -1: it did not start or did not end in time
    QByteArray out;
    QString err;
    qint64 elapsedMs = 0;

    // Standard output as the one JSON document it should be; empty when it is not one.
    QJsonObject json() const;
    QStringList outLines() const;
};

// Runs qxctl with `arguments` and waits for it to end; `input`, where given, is its standard
// input up to its end (an operator's answers).
CtlRunResult runQxctl(const QStringList& arguments, const QByteArray& input = {});
