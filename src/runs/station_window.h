#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "runs/module_panel.h"
#include "runs/plan.h"
#include "runs/plan_check.h"
#include "workbench/prompter.h"
#include "workbench/workbench.h"

class PanelWindow;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct ExchangeResult;

namespace records {
class RecordWriter;
struct CheckRecord;
} // namespace records

namespace runs {

class PlanRunner;
struct StepEnd;
enum class RunEnd;

// 生产测试: the station a technician tests a batch at. Choose a plan, type or scan the module's
// serial label, 开始: the module at the address is identified, its panel opens beside this window
// and the plan walks it step by step; the step list shows where the run is, the table the
// readings being judged, and a large PASS or FAIL the end. The next module starts with one key
// (Enter, or the scanner's Enter after the next label). Every run goes into the records.
class StationWindow : public QWidget {
    Q_OBJECT
public:
    StationWindow(Workbench bench, PanelForModel panelFor, QWidget* parent = nullptr);
    ~StationWindow() override;

    // The plans offered: the *.json files of the plan folders, by file name.
    static QStringList planFolders();
    // Chooses the plan of that file (also one not in the list).
    void choosePlan(const QString& path);
    // 开始 as the button does.
    void startModule();
    void abortModule();
    bool running() const;
    PanelWindow* panel() const { return m_panel; }
    // The writer runs go to; made on the first start from the bench's records settings unless
    // given before.
    void useRecords(records::RecordWriter* writer);

signals:
    void moduleFinished(runs::RunEnd end);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void fillPlans();
    // The chosen plan read and resolved against its panels; a refusal is shown and nothing sent.
    std::optional<Plan> loadChosenPlan();
    void showSteps(const Plan& plan);
    void onIdentified(const ExchangeResult& result, int address);
    void runOn(const ModuleUnderTest& module);
    void onStepStarted(int id);
    void onStepEnded(int id, const StepEnd& end);
    void onJudged(const records::CheckRecord& check);
    void onFinished(RunEnd end);
    void showVerdict(const QString& text, const QString& colour);
    void say(const QString& text, bool bad = false);
    void setIdle(bool idle);
    void closePanel();
    records::RecordWriter* records();

    Workbench m_bench;
    PanelForModel m_panelFor;
    std::optional<Plan> m_plan;
    std::vector<QTreeWidgetItem*> m_stepItems; // by step id
    QPointer<PanelWindow> m_panel;
    std::unique_ptr<PlanRunner> m_runner;
    std::unique_ptr<Prompter> m_prompts; // the plan's prompts in large type, while a module runs
    std::unique_ptr<records::RecordWriter> m_ownRecords;
    records::RecordWriter* m_records = nullptr;
    bool m_identifying = false;
    QString m_serial;

    QComboBox* m_plans = nullptr;
    QLineEdit* m_operatorBox = nullptr;
    QLineEdit* m_serialBox = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_abort = nullptr;
    QTreeWidget* m_steps = nullptr;
    QTableWidget* m_readings = nullptr;
    QLabel* m_verdict = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace runs
