#include "link_windows/traffic_log_window.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "workbench/prompter.h"

namespace {

QString lineOf(const TrafficEntry& entry) {
    const QString direction = entry.direction == TrafficEntry::Direction::Sent
                                  ? QStringLiteral("发送")
                                  : QStringLiteral("接收");
    QString line = QStringLiteral("%1  %2  %3")
                       .arg(entry.timeMs / 1000.0, 10, 'f', 3)
                       .arg(direction, trafficHexText(entry.bytes));
    const QString verdict = trafficVerdictText(entry);
    if (!verdict.isEmpty()) {
        line += QStringLiteral("  [%1]").arg(verdict);
    }
    return line;
}

QPushButton* button(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

} // namespace

TrafficLogWindow::TrafficLogWindow(TrafficLog* log, QWidget* parent)
    : QWidget(parent, Qt::Window), m_log(log) {
    setObjectName(QStringLiteral("TrafficLogWindow"));
    setWindowTitle(QStringLiteral("通讯记录"));
    m_choosePath = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("保存通讯记录"), QString(),
                                            QStringLiteral("CSV (*.csv)"));
    };

    m_view = new QPlainTextEdit;
    m_view->setObjectName(QStringLiteral("trafficView"));
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setMaximumBlockCount(kViewLines);
    m_view->setFont(QFont(QStringLiteral("monospace")));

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
    buttons->addWidget(m_pause);
    buttons->addWidget(clear);
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    resize(720, 420);

    if (m_log) {
        connect(m_log, &TrafficLog::appended, this, &TrafficLogWindow::append);
        connect(m_log, &TrafficLog::cleared, m_view, &QPlainTextEdit::clear);
    }
    reload();
}

void TrafficLogWindow::append(const TrafficEntry& entry) {
    if (!m_paused) {
        m_view->appendPlainText(lineOf(entry));
    }
}

void TrafficLogWindow::reload() {
    m_view->clear();
    if (!m_log) {
        return;
    }
    const auto& entries = m_log->entries();
    const auto first = entries.size() > kViewLines ? entries.end() - kViewLines : entries.begin();
    QStringList lines;
    for (auto it = first; it != entries.end(); ++it) {
        lines << lineOf(*it);
    }
    if (!lines.isEmpty()) {
        m_view->setPlainText(lines.join(QLatin1Char('\n')));
        m_view->moveCursor(QTextCursor::End);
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
    QFile file(path);
    const QByteArray csv = m_log ? m_log->toCsv().toUtf8() : QByteArray();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(csv) != csv.size()) {
        Prompter::instance().inform(
            QStringLiteral("无法保存文件 %1：%2").arg(path, file.errorString()),
            QStringLiteral("提示"), Prompter::Icon::Warning);
        return false;
    }
    return true;
}
