#pragma once

#include <QWidget>
#include <memory>

#include "records/record_writer.h"
#include "records/run_filter.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class RunListModel;
namespace records {
class SqlRecordStore;
struct RunRecord;
} // namespace records

// 测试记录: the runs of the plant server (or of this bench, without one), filtered by model
// code, serial label, address, bench, operator, verdict and date range, a page at a time and
// sorted by the database. A run opens in its own window; the filtered list exports as CSV; a
// run's report prints again.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(const records::StoreSetup& setup, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    RunListModel* runs() const { return m_model.get(); }
    // Reads the filter boxes and asks again; false (and a message) for a box that does not hold
    // a valid value, or a query that failed.
    bool query();

private:
    std::optional<records::RunFilter> filterFromBoxes();
    void showPage();
    void openSelected();
    void reprintSelected();
    void reprint(const records::RunRecord& run);
    void exportCsv();
    std::optional<records::RunRecord> selectedRun();

    std::unique_ptr<records::SqlRecordStore> m_store;
    std::unique_ptr<RunListModel> m_model;
    QLineEdit* m_modelBox;
    QLineEdit* m_serialBox;
    QLineEdit* m_addressBox;
    QLineEdit* m_benchBox;
    QLineEdit* m_operatorBox;
    QComboBox* m_verdictBox;
    QCheckBox* m_datesBox;
    QDateEdit* m_fromBox;
    QDateEdit* m_toBox;
    QTableView* m_table;
    QLabel* m_pageLabel;
    QLabel* m_source;
    QPushButton* m_previous;
    QPushButton* m_next;
};
