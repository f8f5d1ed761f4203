#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "link/traffic_log.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

// Shows the traffic log live, one frame a row: time of day, direction, address, function,
// bytes and verdict. Rows can be narrowed to one module address. Pausing freezes the view while
// the log goes on recording; the view keeps only the newest rows.
class TrafficLogWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kViewLines = 5000;
    enum Column { kTime, kDirection, kAddress, kFunction, kBytes, kVerdict, kColumnCount };
    // Asks where to save; an empty answer cancels.
    using PathChooser = std::function<QString(QWidget* parent)>;

    explicit TrafficLogWindow(TrafficLog* log, QWidget* parent = nullptr);

    // Room for every column of a long frame: the size the window opens at.
    QSize sizeHint() const override;

    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    // Writes the whole log as CSV (".csv" is added to a name without it); tells the user and
    // returns false when the file cannot be written.
    bool saveCsv(const QString& path);

private:
    void append(const TrafficEntry& entry);
    void addRow(const TrafficEntry& entry, const QTime& clockTime);
    void reload();
    void setPaused(bool paused);
    void applyFilter();
    bool shown(int row) const;
    void save();

    QPointer<TrafficLog> m_log;
    QTableWidget* m_view;
    QLineEdit* m_filter;
    QPushButton* m_pause;
    bool m_paused = false;
    std::optional<int> m_address; // the address shown, all when none
    PathChooser m_choosePath;
};
