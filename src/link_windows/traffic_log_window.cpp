/*
 * Builds a live table over a TrafficLog: the log's appended signal feeds append, which adds one
 * row through addRow unless the view is paused or the entry is filtered out, and its cleared
 * signal empties the table. The address box, function list and error box all lead to applyFilter,
 * which turns them into m_address and m_functionCode and rebuilds the rows with reload. shown is
 * the one test used by append, reload and the CSV export, so the saved file follows the same
 * filters as the screen. The log is held through a QPointer, so each use checks it for null and
 * does nothing, or uses an empty result, once the log is gone.
 */
#include "link_windows/traffic_log_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

#include "link/modbus_frame.h"
#include "workbench/named_widget.h"
#include "workbench/prompter.h"

namespace {

const QByteArray kTrafficByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// The functions the filter offers; exception replies go with the function they answer.
const std::uint8_t kFunctions[] = {modbus::kReadHolding,    modbus::kWriteCoil,
                                   modbus::kWriteRegister,  modbus::kWriteCoils,
                                   modbus::kWriteRegisters, modbus::kVendor};

// Clears the top bit of the function byte, so a Modbus exception reply (function plus 0x80) counts
// as the function it answers, e.g. 0x83 gives 0x03. A frame shorter than two bytes has no function
// and never passes a function filter.
std::optional<int> functionOf(const QByteArray& bytes) {
    if (bytes.size() < 2) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(bytes.at(1)) & 0x7F;
}

QPushButton* button(const QString& name, const QString& text) {
    return named(new QPushButton(text), name);
}

} // namespace

TrafficLogWindow::TrafficLogWindow(TrafficLog* log, QWidget* parent)
    : QWidget(parent, Qt::Window), m_log(log) {
    setObjectName(QStringLiteral("TrafficLogWindow"));
    setWindowTitle(QStringLiteral("通讯记录"));
    // The default chooser proposes a .csv name in a save dialog; setPathChooser can replace it,
    // and an empty path means the user cancelled.
    m_choosePath = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("保存通讯记录"),
                                            QStringLiteral("通讯记录.csv"),
                                            QStringLiteral("CSV (*.csv)"));
    };

    m_view = named(new QTableWidget(0, kTrafficColumnCount), QStringLiteral("trafficView"));
    m_view->setHorizontalHeaderLabels(trafficHeaders());
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();
    // Rows are one text line tall plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(kTrafficTime, 180);
    m_view->setColumnWidth(kTrafficDirection, 50);
    m_view->setColumnWidth(kTrafficAddress, 50);
    m_view->setColumnWidth(kTrafficFunction, 130);
    m_view->setColumnWidth(kTrafficBytes, 360);
    m_view->setColumnWidth(kTrafficVerdict, 110);

    m_filter = named(new QLineEdit, QStringLiteral("txtAddress"));
    m_filter->setPlaceholderText(QStringLiteral("全部"));
    m_filter->setMaximumWidth(80);
    connect(m_filter, &QLineEdit::textChanged, this, &TrafficLogWindow::applyFilter);
    m_function = named(new QComboBox, QStringLiteral("cboFunction"));
    m_function->addItem(QStringLiteral("全部"), -1);
    for (std::uint8_t code : kFunctions) {
        // Each item's text is what trafficFunctionText gives for a two-byte frame of a zero
        // address and the code. The item data holds the code, and the -1 on the first item means
        // no function filter.
        m_function->addItem(trafficFunctionText(QByteArray(1, '\0') + char(code)), code);
    }
    connect(m_function, &QComboBox::currentIndexChanged, this, &TrafficLogWindow::applyFilter);
    m_errorsOnly = named(new QCheckBox(QStringLiteral("只看出错")), QStringLiteral("chkErrors"));
    connect(m_errorsOnly, &QCheckBox::toggled, this, &TrafficLogWindow::applyFilter);

    m_pause = button(QStringLiteral("cmdPause"), QStringLiteral("暂停"));
    m_pause->setCheckable(true);
    QPushButton* clear = button(QStringLiteral("cmdClear"), QStringLiteral("清除"));
    QPushButton* save = button(QStringLiteral("cmdSave"), QStringLiteral("保存CSV"));
    save->setToolTip(QStringLiteral("保存当前筛选出的全部记录，列与窗口相同"));
    connect(m_pause, &QPushButton::toggled, this, &TrafficLogWindow::setPaused);
    connect(clear, &QPushButton::clicked, this, [this] {
        if (m_log) {
            m_log->clear();
        }
    });
    connect(save, &QPushButton::clicked, this, &TrafficLogWindow::save);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("只看地址：")));
    buttons->addWidget(m_filter);
    buttons->addWidget(new QLabel(QStringLiteral("功能码：")));
    buttons->addWidget(m_function);
    buttons->addWidget(m_errorsOnly);
    buttons->addWidget(m_pause);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);

    // Without a log no signals are connected and reload returns at once, so the window stays
    // empty.
    if (m_log) {
        connect(m_log, &TrafficLog::appended, this, &TrafficLogWindow::append);
        connect(m_log, &TrafficLog::cleared, this, [this] { m_view->setRowCount(0); });
    }
    reload();
}

QSize TrafficLogWindow::sizeHint() const {
    return {1180, 560};
}

void TrafficLogWindow::append(const TrafficEntry& entry) {
    if (m_paused || !shown(entry)) {
        return;
    }
    // The entry just appended has its wall time last in the log's wallTimes list, which runs in
    // step with entries; without a log the current time is used.
    addRow(entry, m_log ? m_log->wallTimes().back() : QDateTime::currentDateTime());
    // Once the view passes kViewLines (5000), only the oldest row is dropped, so the table keeps
    // the newest 5000 shown entries.
    if (m_view->rowCount() > kViewLines) {
        m_view->removeRow(0);
    }
    m_view->scrollToBottom();
}

void TrafficLogWindow::addRow(const TrafficEntry& entry, const QDateTime& wallTime) {
    const int row = m_view->rowCount();
    m_view->insertRow(row);
    const QStringList texts = trafficRow(entry, wallTime);
    // The bytes column may cut a long frame short: the whole of it on hovering the row.
    QString tip = texts.at(kTrafficBytes);
    if (!texts.at(kTrafficVerdict).isEmpty()) {
        tip += QLatin1Char('\n') + texts.at(kTrafficVerdict);
    }
    if (!entry.source.isEmpty()) {
        tip += QLatin1Char('\n') + entry.source;
    }
    for (int column = 0; column < kTrafficColumnCount; ++column) {
        auto* item = new QTableWidgetItem(texts.at(column));
        item->setToolTip(tip);
        m_view->setItem(row, column, item);
    }
    // Only the verdict cell of an error frame turns red.
    if (trafficIsError(entry)) {
        m_view->item(row, kTrafficVerdict)->setForeground(Qt::red);
    }
}

// The view holds the newest rows that the filters let through.
void TrafficLogWindow::reload() {
    m_view->setRowCount(0);
    if (!m_log) {
        return;
    }
    const auto& entries = m_log->entries();
    std::vector<std::size_t> rows;
    // Walks from the newest entry back and stops at kViewLines matches, so a long log still builds
    // at most 5000 rows. i-- > 0 tests before it decrements, so an empty log ends the loop at
    // once.
    for (std::size_t i = entries.size(); i-- > 0 && rows.size() < kViewLines;) {
        if (shown(entries[i])) {
            rows.push_back(i);
        }
    }
    // rows was collected newest first, so it is walked in reverse to add the rows oldest first.
    // Painting is off while they are added.
    m_view->setUpdatesEnabled(false);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        addRow(entries[*it], m_log->wallTimes()[*it]);
    }
    m_view->setUpdatesEnabled(true);
    m_view->scrollToBottom();
}

bool TrafficLogWindow::shown(const TrafficEntry& entry) const {
    // An address filter rejects a frame with no bytes. Otherwise it compares the first byte, the
    // module address, so filter 5 passes only frames that start with 05.
    if (m_address &&
        (entry.bytes.isEmpty() || static_cast<std::uint8_t>(entry.bytes.at(0)) != *m_address)) {
        return false;
    }
    if (m_functionCode && functionOf(entry.bytes) != m_functionCode) {
        return false;
    }
    // With the error box unticked, every frame that passed the first two tests is shown.
    return !m_errorsOnly->isChecked() || trafficIsError(entry);
}

void TrafficLogWindow::applyFilter() {
    bool ok = false;
    // Text that is not a whole number, an empty box included, clears the address filter. For
    // example " 12 " gives 12 after trimming, and "abc" shows every address.
    const int address = m_filter->text().trimmed().toInt(&ok);
    m_address = ok ? std::optional<int>(address) : std::nullopt;
    const int function = m_function->currentData().toInt();
    m_functionCode = function >= 0 ? std::optional<int>(function) : std::nullopt;
    // While paused, the new filters are stored but the frozen view is left alone; setPaused(false)
    // rebuilds it with them.
    if (!m_paused) {
        reload();
    }
}

void TrafficLogWindow::setPaused(bool paused) {
    m_paused = paused;
    m_pause->setText(paused ? QStringLiteral("继续") : QStringLiteral("暂停"));
    // Resuming rebuilds from the log, so entries that append dropped while paused appear now.
    if (!paused) {
        reload();
    }
}

void TrafficLogWindow::save() {
    const QString path = m_choosePath(this);
    if (!path.isEmpty()) {
        saveCsv(path);
    }
}

bool TrafficLogWindow::saveCsv(const QString& path) {
    // "log" becomes "log.csv", while "LOG.CSV" is kept as it is.
    const QString named = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                              ? path
                              : path + QStringLiteral(".csv");
    QFile file(named);
    // The mark lets spreadsheet programs read the Chinese texts as UTF-8.
    const QByteArray csv =
        kTrafficByteOrderMark +
        (m_log ? m_log->toCsv([this](const TrafficEntry& e) { return shown(e); }).toUtf8()
               : QByteArray());
    // A short write fails the same way as a failed open: the user is warned with the file name and
    // Qt's error text, and false is returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(csv) != csv.size()) {
        Prompter::instance().inform(
            QStringLiteral("无法保存文件 %1：%2").arg(named, file.errorString()),
            QStringLiteral("提示"), Prompter::Icon::Warning);
        return false;
    }
    return true;
}
