#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "link/traffic_log.h"

class QPlainTextEdit;
class QPushButton;

// Shows the traffic log live. Pausing freezes the view while the log goes on recording; the
// view keeps only the newest lines.
class TrafficLogWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kViewLines = 5000;
    // Asks where to save; an empty answer cancels.
    using PathChooser = std::function<QString(QWidget* parent)>;

    explicit TrafficLogWindow(TrafficLog* log, QWidget* parent = nullptr);

    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    // Writes the whole log as CSV; tells the user and returns false when the file cannot be
    // written.
    bool saveCsv(const QString& path);

private:
    void append(const TrafficEntry& entry);
    void reload();
    void setPaused(bool paused);
    void save();

    QPointer<TrafficLog> m_log;
    QPlainTextEdit* m_view;
    QPushButton* m_pause;
    bool m_paused = false;
    PathChooser m_choosePath;
};
