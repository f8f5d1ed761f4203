#include "link_windows/traffic_log_window.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "link/modbus_frame.h"
#include "workbench/named_widget.h"
#include "workbench/prompter.h"

namespace {

const QStringList kHeaders = {QStringLiteral("时间"), QStringLiteral("方向"),
                              QStringLiteral("地址"), QStringLiteral("功能码"),
                              QStringLiteral("报文"), QStringLiteral("结论")};

QString functionText(const QByteArray& bytes) {
    if (bytes.size() < 2) {
        return {};
    }
    const auto code = static_cast<std::uint8_t>(bytes.at(1));
    const QString hex = QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    switch (code) {
    case modbus::kReadHolding:
        return hex + QStringLiteral(" 读寄存器");
    case modbus::kWriteCoil:
        return hex + QStringLiteral(" 写线圈");
    case modbus::kWriteRegister:
        return hex + QStringLiteral(" 写寄存器");
    case modbus::kWriteCoils:
        return hex + QStringLiteral(" 写多个线圈");
    case modbus::kWriteRegisters:
        return hex + QStringLiteral(" 写多个寄存器");
    case modbus::kVendor:
        return hex + QStringLiteral(" 校准命令");
    default:
        return code & 0x80 ? hex + QStringLiteral(" 异常应答") : hex;
    }
}

QPushButton* button(const QString& name, const QString& text) {
    return named(new QPushButton(text), name);
}

} // namespace

TrafficLogWindow::TrafficLogWindow(TrafficLog* log, QWidget* parent)
    : QWidget(parent, Qt::Window), m_log(log) {
    setObjectName(QStringLiteral("TrafficLogWindow"));
    setWindowTitle(QStringLiteral("通讯记录"));
    m_choosePath = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("保存通讯记录"),
                                            QStringLiteral("通讯记录.csv"),
                                            QStringLiteral("CSV (*.csv)"));
    };

    m_view = named(new QTableWidget(0, kColumnCount), QStringLiteral("trafficView"));
    m_view->setHorizontalHeaderLabels(kHeaders);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(kTime, 110);
    m_view->setColumnWidth(kDirection, 50);
    m_view->setColumnWidth(kAddress, 50);
    m_view->setColumnWidth(kFunction, 130);
    m_view->setColumnWidth(kBytes, 420);

    m_filter = named(new QLineEdit, QStringLiteral("txtAddress"));
    m_filter->setPlaceholderText(QStringLiteral("全部"));
    m_filter->setMaximumWidth(80);
    connect(m_filter, &QLineEdit::textChanged, this, &TrafficLogWindow::applyFilter);

    m_pause = button(QStringLiteral("cmdPause"), QStringLiteral("暂停"));
    m_pause->setCheckable(true);
    QPushButton* clear = button(QStringLiteral("cmdClear"), QStringLiteral("清除"));
    QPushButton* save = button(QStringLiteral("cmdSave"), QStringLiteral("保存CSV"));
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
    buttons->addWidget(m_pause);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);

    if (m_log) {
        connect(m_log, &TrafficLog::appended, this, &TrafficLogWindow::append);
        connect(m_log, &TrafficLog::cleared, this, [this] { m_view->setRowCount(0); });
    }
    reload();
}

QSize TrafficLogWindow::sizeHint() const {
    return {1000, 560};
}

void TrafficLogWindow::append(const TrafficEntry& entry) {
    if (m_paused) {
        return;
    }
    addRow(entry, m_log ? m_log->clockTimes().back() : QTime::currentTime());
    if (m_view->rowCount() > kViewLines) {
        m_view->removeRow(0);
    }
    m_view->scrollToBottom();
}

void TrafficLogWindow::addRow(const TrafficEntry& entry, const QTime& clockTime) {
    const int row = m_view->rowCount();
    m_view->insertRow(row);
    const bool sent = entry.direction == TrafficEntry::Direction::Sent;
    const QString texts[kColumnCount] = {
        clockTime.toString(QStringLiteral("HH:mm:ss.zzz")),
        sent ? QStringLiteral("发送") : QStringLiteral("接收"),
        entry.bytes.isEmpty() ? QString()
                              : QString::number(static_cast<std::uint8_t>(entry.bytes.at(0))),
        functionText(entry.bytes),
        trafficHexText(entry.bytes),
        trafficVerdictCaption(entry),
    };
    for (int column = 0; column < kColumnCount; ++column) {
        m_view->setItem(row, column, new QTableWidgetItem(texts[column]));
    }
    if (entry.verdict != Verdict::Accepted && entry.verdict != Verdict::NotSent) {
        m_view->item(row, kVerdict)->setForeground(Qt::red);
    }
    m_view->setRowHidden(row, !shown(row));
}

void TrafficLogWindow::reload() {
    m_view->setRowCount(0);
    if (!m_log) {
        return;
    }
    const auto& entries = m_log->entries();
    const std::size_t first = entries.size() > kViewLines ? entries.size() - kViewLines : 0;
    m_view->setUpdatesEnabled(false);
    for (std::size_t i = first; i < entries.size(); ++i) {
        addRow(entries[i], m_log->clockTimes()[i]);
    }
    m_view->setUpdatesEnabled(true);
    m_view->scrollToBottom();
}

bool TrafficLogWindow::shown(int row) const {
    return !m_address || m_view->item(row, kAddress)->text() == QString::number(*m_address);
}

void TrafficLogWindow::applyFilter() {
    bool ok = false;
    const int address = m_filter->text().trimmed().toInt(&ok);
    m_address = ok ? std::optional<int>(address) : std::nullopt;
    for (int row = 0; row < m_view->rowCount(); ++row) {
        m_view->setRowHidden(row, !shown(row));
    }
}

void TrafficLogWindow::setPaused(bool paused) {
    m_paused = paused;
    m_pause->setText(paused ? QStringLiteral("继续") : QStringLiteral("暂停"));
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
    const QString named = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)
                              ? path
                              : path + QStringLiteral(".csv");
    QFile file(named);
    const QByteArray csv = m_log ? m_log->toCsv().toUtf8() : QByteArray();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(csv) != csv.size()) {
        Prompter::instance().inform(
            QStringLiteral("无法保存文件 %1：%2").arg(named, file.errorString()),
            QStringLiteral("提示"), Prompter::Icon::Warning);
        return false;
    }
    return true;
}
