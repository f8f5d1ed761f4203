/*
 * Owns the main window's record writer, a toolbar with operator and serial-or-batch boxes, and a
 * status label. attach files a panel's session under the boxes' current values. Writer trouble
 * turns the label red and is reported once in a message box until the writer recovers.
 */
#include "shell/bench_records.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

#include "panels/framework/window/panel_window.h"
#include "panels/readings/readings_bar.h"
#include "records/record_writer.h"
#include "records/store_settings.h"
#include "records_windows/history_window.h"
#include "records_windows/panel_recording.h"
#include "records_windows/store_settings_dialog.h"
#include "workbench/app_info.h"
#include "workbench/prompter.h"
#include "workbench/shared_texts.h"

namespace {

// Adds a caption label and a fixed-width line edit with a clear button to the bar, and returns the
// edit.
QLineEdit* contextBox(QToolBar* bar, const QString& caption, const char* name, int width) {
    bar->addWidget(new QLabel(caption, bar));
    auto* box = new QLineEdit(bar);
    box->setObjectName(QLatin1String(name));
    box->setFixedWidth(width);
    box->setClearButtonEnabled(true);
    bar->addWidget(box);
    return box;
}

} // namespace

// The writer is a child of this object, which is itself a child of the main window. The bar and
// label are parented to the main window, which places them.
BenchRecords::BenchRecords(QMainWindow* main)
    : QObject(main), m_main(main),
      m_writer(
          new records::RecordWriter(records::setupForStart(records::StoreSettings::load()), this)),
      m_bar(new QToolBar(main)), m_status(new QLabel(main)) {
    m_bar->setObjectName(QStringLiteral("RecordsBar"));
    m_bar->setMovable(false);
    m_operator = contextBox(m_bar, QStringLiteral(" 操作员: "), "TxtOperator", 120);
    m_operator->setText(ReadingsBar::rememberedOperator());
    m_serial = contextBox(m_bar, QStringLiteral(" 序列号/批号: "), "TxtSerial", 200);
    connect(m_operator, &QLineEdit::editingFinished, this,
            [this] { ReadingsBar::rememberOperator(m_operator->text().trimmed()); });
    m_status->setObjectName(QStringLiteral("LabRecords"));
    connect(m_writer, &records::RecordWriter::trouble, this, &BenchRecords::onTrouble);
    connect(m_writer, &records::RecordWriter::recovered, this, [this] {
        m_told = false;
        m_status->clear();
        m_status->setStyleSheet(QString());
    });
}

BenchRecords::~BenchRecords() = default;

// Operator, serial and bench are read now, so later edits of the boxes apply only to panels
// attached afterwards.
void BenchRecords::attach(PanelWindow* panel) {
    RunContext context;
    context.bench = records::StoreSettings::load().bench();
    context.operatorName = m_operator->text().trimmed();
    context.serial = m_serial->text().trimmed();
    context.programVersion = QString::fromLatin1(kAppVersion);
    new PanelRecording(panel, m_writer, context);
}

QWidget* BenchRecords::makeHistory() const {
    return new HistoryWindow(m_writer->setup());
}

QWidget* BenchRecords::makeSettings() const {
    return new StoreSettingsDialog();
}

void BenchRecords::onTrouble(const QString& message) {
    m_status->setText(QStringLiteral("测试记录未能保存"));
    m_status->setToolTip(message);
    m_status->setStyleSheet(QStringLiteral("color: darkred; font-weight: bold"));
    // The label is updated on every failure, but the message box appears only once, until the
    // writer's recovered signal clears m_told.
    if (m_told) {
        return;
    }
    m_told = true;
    // Told after the running tick: the message box must not hold a poll.
    QTimer::singleShot(0, this, [message] {
        Prompter::instance().inform(message, shared_text::kFailureTitle, Prompter::Icon::Warning);
    });
}
