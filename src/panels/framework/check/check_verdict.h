#pragma once

#include <QString>
#include <optional>

// The automatic check's verdict on one box: the test point it judged the box at, the value the
// point expects and the deviation it allows either side (where the rule is a tolerance), and the
// text the box showed when judged.
struct CheckVerdict {
    QString box;
    QString point; // "电压 100%", "电流 50%", "相位 30°"; "" where the rule has no point
    std::optional<double> expected;
    std::optional<double> deviation;
    QString shown;
    bool passed = false;
};
