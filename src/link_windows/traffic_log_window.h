#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "link/traffic_log.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Shows the traffic log live, one frame a row: date and time, direction, address, function,
// bytes, verdict and the command that sent it; the whole frame on hovering a row. Rows can be
// narrowed to one module address, one function and the frames that went wrong. Pausing freezes
// the view while the log goes on recording; the view keeps only the newest rows.
class TrafficLogWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kViewLines = 5000;
    // Asks where to save; an empty answer cancels.
    using PathChooser = std::function<QString(QWidget* parent)>;

    explicit TrafficLogWindow(TrafficLog* log, QWidget* parent = nullptr);

    // Room for every column of a long frame: the size the window opens at.
    QSize sizeHint() const override;

    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }
    // Writes the entries the filters let through, with the window's columns, as CSV (".csv" is
    // added to a name without it); tells the user and returns false when the file cannot be
    // written.
    bool saveCsv(const QString& path);

private:
    void append(const TrafficEntry& entry);
    void addRow(const TrafficEntry& entry, const QDateTime& wallTime);
    void reload();
    void setPaused(bool paused);
    void applyFilter();
    bool shown(const TrafficEntry& entry) const;
    void save();

    QPointer<TrafficLog> m_log;
    QTableWidget* m_view;
    QLineEdit* m_filter;
    QComboBox* m_function;
    QCheckBox* m_errorsOnly;
    QPushButton* m_pause;
    bool m_paused = false;
    std::optional<int> m_address;      // the address shown, all when none
    std::optional<int> m_functionCode; // the function shown, all when none
    PathChooser m_choosePath;
};
