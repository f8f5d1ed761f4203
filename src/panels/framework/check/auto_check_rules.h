#pragma once

#include <QString>
#include <QStringList>

// The rules of the automatic data check: which test point the bench source is most likely
// driving, judged from a reading, and how far a reading may be from that point.
namespace autocheck {

// The point lists as the combo boxes hold them (trailing blanks included); a point's value is
// the number its text starts with.
inline const QStringList kVoltagePoints = {QStringLiteral("100"), QStringLiteral("50"),
                                           QStringLiteral("20"), QStringLiteral("0 ")};
inline const QStringList kCurrentPoints = {
    QStringLiteral("100"), QStringLiteral("70"),   QStringLiteral("50"), QStringLiteral("20"),
    QStringLiteral("10"),  QStringLiteral("5   "), QStringLiteral("0")};
inline const QStringList kPhasePoints = {
    QStringLiteral("0 "),  QStringLiteral("30"),  QStringLiteral("45"), QStringLiteral("60"),
    QStringLiteral("135"), QStringLiteral("225"), QStringLiteral("315")};

// Index into kVoltagePoints / kCurrentPoints for a reading / range ratio. The choice is made on
// the ratio's sign-column text, so it follows the digits the technician would read.
int voltagePoint(double ratio);
int currentPoint(double ratio);

// The phase point a power factor stands for, from its signed fixed text ("+0.8660") and the
// sign of the total reactive power; the factors are those of the point (single precision, as
// the modules' tables hold them).
struct PhasePoint {
    int index = -1; // into kPhasePoints; -1: no point recognised
    double cosFactor = 0;
    double sinFactor = 0;
    bool positiveBand = false;
};
PhasePoint phasePoint(const QString& powerFactorText, bool reactiveNegative);
// The panels without a phase point list judge against no point.
inline constexpr PhasePoint kNoPhasePoint{};

// An expected value and the deviation allowed either side; the bounds themselves pass.
struct Tolerance {
    double expected = 0;
    double deviation = 0;
    bool passes(double value) const {
        return !(value < expected - deviation || value > expected + deviation);
    }
};

// U and I are the range boxes' values, Vp and Ip the points in percent.
Tolerance phaseVoltage(double u, double vp);
Tolerance phaseCurrent(double i, double ip);
Tolerance totalPower(double u, double i, double vp, double ip, double factor);
Tolerance phasePower(double u, double i, double vp, double ip, double factor);

// The DC meters' own variant: the voltage point from the first decimal of the ratio (5 or 6,
// 1 or 2, 9), currents within 0.9 % of the range (0.6 % at the 10 % point) and the power of
// one channel within 0.9 % of U x I.
int dcMeterVoltagePoint(double ratio);
Tolerance dcMeterCurrent(double i, double ip, int pointIndex);
Tolerance dcMeterPower(double u, double i, double vp, double ip);

bool powerFactorPasses(double powerFactor, const PhasePoint& point);
bool frequencyNormal(double hertz);

} // namespace autocheck
