/*
 * Holds the rules the automatic check uses to place a measured ratio on a test point and to build
 * tolerance pairs. The point finders read digits of numfmt::signColumn's text. phasePoint maps the
 * first four characters of the power-factor text to one of seven rows of cos and sin factors,
 * which powerFactorPasses checks within ±0.35 %.
 */
#include "panels/framework/check/auto_check_rules.h"

#include "panels/framework/decoding/number_format.h"

namespace autocheck {

namespace {

bool startsWithOne(const QString& signColumnText) {
    return signColumnText.mid(1).startsWith(QLatin1Char('1'));
}

bool between(const QString& text, const char* low, const char* high) {
    return QLatin1String(low) <= text && text <= QLatin1String(high);
}

struct PointFactors {
    int index;
    float cosFactor;
    float sinFactor;
    bool positiveBand;
};

// Rows are indexed by point number; rows 4 and 5 have negative cosines and a band checked the
// opposite way.
constexpr PointFactors kFactors[] = {
    {0, 1.0F, 0.0F, true},        {1, 0.866F, 0.5F, true},       {2, 0.7071F, 0.7071F, true},
    {3, 0.5F, 0.866F, true},      {4, -0.7071F, 0.7071F, false}, {5, -0.7071F, -0.7071F, false},
    {6, 0.7071F, -0.7071F, true},
};

} // namespace

int voltagePoint(double ratio) {
    const QString text = numfmt::signColumn(ratio);
    // Only the third character decides: 5 or 4 gives point 1, 2 or 1 gives 2, 9 gives 0, and
    // otherwise a second character of 1 gives 0 and anything else 3.
    const QString c = text.mid(2, 1);
    if (c == QLatin1String("5") || c == QLatin1String("4")) {
        return 1;
    }
    if (c == QLatin1String("2") || c == QLatin1String("1")) {
        return 2;
    }
    if (c == QLatin1String("9")) {
        return 0;
    }
    return startsWithOne(text) ? 0 : 3;
}

int currentPoint(double ratio) {
    const QString text = numfmt::signColumn(ratio);
    // Two characters from the third decide: 70 gives point 1, 50 gives 2, 20 gives 3 and 10 gives
    // 4, while a 1 in the second character or 98 and above gives 0 and the rest 6.
    const QString p = text.mid(2, 2);
    if (between(p, "68", "72")) {
        return 1;
    }
    if (between(p, "48", "52")) {
        return 2;
    }
    if (between(p, "18", "22")) {
        return 3;
    }
    if (between(p, "08", "12") || p == QLatin1String("1")) {
        return 4;
    }
    if (between(p, "04", "05")) {
        return 5;
    }
    return startsWithOne(text) || p >= QLatin1String("98") ? 0 : 6;
}

int dcMeterVoltagePoint(double ratio) {
    const QString text = numfmt::signColumn(ratio);
    const QString c = text.mid(2, 1);
    if (c == QLatin1String("5") || c == QLatin1String("6")) {
        return 1;
    }
    if (c == QLatin1String("1") || c == QLatin1String("2")) {
        return 2;
    }
    return c == QLatin1String("9") || startsWithOne(text) ? 0 : 3;
}

Tolerance dcMeterCurrent(double i, double ip, int pointIndex) {
    constexpr int kTenPercentPoint = 4;
    // Point 4 gets 0.6 instead of 0.9, so i = 5 gives 0.03 instead of 0.045.
    return {i * ip / 100, i * (pointIndex == kTenPercentPoint ? 0.6 : 0.9) / 100};
}

Tolerance dcMeterPower(double u, double i, double vp, double ip) {
    return {u * i * ip / 100 * vp / 100, u * i * 0.9 / 100};
}

PhasePoint phasePoint(const QString& powerFactorText, bool reactiveNegative) {
    const QString head = powerFactorText.left(4);
    int index = -1;
    // The ±0.7 heads split by the reactive sign: +0.7 is row 2 or 6, and -0.7 is row 4 or 5; any
    // other head gives kNoPhasePoint.
    if (head == QLatin1String("+0.9") || head == QLatin1String("+1.0")) {
        index = 0;
    } else if (head == QLatin1String("+0.8")) {
        index = 1;
    } else if (head == QLatin1String("+0.5")) {
        index = 3;
    } else if (head == QLatin1String("+0.7")) {
        index = reactiveNegative ? 6 : 2;
    } else if (head == QLatin1String("-0.7")) {
        index = reactiveNegative ? 5 : 4;
    }
    if (index < 0) {
        return kNoPhasePoint;
    }
    const PointFactors& f = kFactors[index];
    return {index, f.cosFactor, f.sinFactor, f.positiveBand};
}

Tolerance phaseVoltage(double u, double vp) {
    return {u * vp / 100, u * 0.16 / 100};
}

Tolerance phaseCurrent(double i, double ip) {
    return {i * ip / 100, i * 0.16 / 100};
}

Tolerance totalPower(double u, double i, double vp, double ip, double factor) {
    // Triples the per-phase product: u = 57.7, i = 5, vp = ip = 100 and factor 1 give 865.5 and
    // 2.5965.
    return {3 * u * i * ip / 100 * vp / 100 * factor, 3 * u * i * 0.3 / 100};
}

Tolerance phasePower(double u, double i, double vp, double ip, double factor) {
    return {u * i * ip / 100 * vp / 100 * factor, 3 * u * i * 0.3 / 100};
}

bool powerFactorPasses(double powerFactor, const PhasePoint& point) {
    // For cos 0.866 the band is 0.86297 to 0.86903; for -0.7071, low is above high, so the test
    // flips and accepts -0.70957 to -0.70463.
    const double low = 0.9965 * point.cosFactor;
    const double high = 1.0035 * point.cosFactor;
    if (point.positiveBand) {
        return !(powerFactor < low || powerFactor > high);
    }
    return !(powerFactor > low || powerFactor < high);
}

bool frequencyNormal(double hertz) {
    return hertz >= 49 && hertz <= 61;
}

} // namespace autocheck
