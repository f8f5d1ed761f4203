/*
 * Answers questions about one tick's readings: the name of a kind, the number a shown text starts
 * with and its value, the heading a column takes, and lookups over the fields by control or by
 * kind. Every lookup walks the fields in window order, so the first match wins, and the pointers
 * returned live only as long as the PollReadings they point into.
 */
#include "panels/framework/poll/poll_readings.h"

#include <QRegularExpression>

QString kindName(ReadingKind kind) {
    switch (kind) {
    case ReadingKind::Status:
        return QStringLiteral("status");
    case ReadingKind::Input:
        return QStringLiteral("input");
    case ReadingKind::Measurement:
        break;
    }
    return QStringLiteral("measurement");
}

QString FieldReading::numberText() const {
    // Anchored at the start after any blanks: an optional sign, then digits with an optional point
    // ("12." counts) or a leading point (".5"), then an optional exponent; a text that starts with
    // no number gives an empty capture.
    static const QRegularExpression kNumber(
        QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    return kNumber.match(text).captured(1);
}

std::optional<double> FieldReading::value() const {
    bool ok = false;
    const double number = numberText().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QString FieldReading::heading() const {
    return unit.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, unit);
}

// An empty field list counts as all accepted.
bool PollReadings::allAccepted() const {
    for (const FieldReading& f : fields) {
        if (!f.accepted) {
            return false;
        }
    }
    return true;
}

const FieldReading* PollReadings::field(const QString& control) const {
    for (const FieldReading& f : fields) {
        if (f.control == control) {
            return &f;
        }
    }
    return nullptr;
}

std::vector<const FieldReading*> PollReadings::ofKind(ReadingKind kind) const {
    std::vector<const FieldReading*> out;
    for (const FieldReading& f : fields) {
        if (f.kind == kind) {
            out.push_back(&f);
        }
    }
    return out;
}
