#pragma once

#include <QWidget>

#include "records/run_record.h"

class QTableWidget;

// One stored run: its head, and its readings, check verdicts, commands and steps in tabs.
class RunView : public QWidget {
    Q_OBJECT
public:
    explicit RunView(const records::RunRecord& run, QWidget* parent = nullptr);

signals:
    void reportRequested(const records::RunRecord& run);

private:
    records::RunRecord m_run;
};
