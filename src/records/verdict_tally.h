#pragma once

#include <QHash>
#include <QString>

#include "records/run_record.h"

// A run's overall verdict from the automatic check's verdicts as they come: it fails when the
// last verdict on any box at any test point failed, passes when there were verdicts and none of
// those failed, and is None without any. A box that failed while the source settled and then
// passed at the same point passes; a failure at one point is not undone by a pass at another.
namespace records {

class VerdictTally {
public:
    void note(const QString& box, const QString& point, bool passed) {
        m_last.insert(box + u'\n' + point, passed);
    }
    RunVerdict verdict() const {
        if (m_last.isEmpty()) {
            return RunVerdict::None;
        }
        for (bool passed : m_last) {
            if (!passed) {
                return RunVerdict::Fail;
            }
        }
        return RunVerdict::Pass;
    }

private:
    QHash<QString, bool> m_last;
};

} // namespace records
