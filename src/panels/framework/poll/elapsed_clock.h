#pragma once

#include <QObject>
#include <QString>

class Clock;
class QLabel;

// "h:m:s" with each number in a sign column: a blank before non-negative values, no padding
// (one hour, two minutes, five seconds is " 1: 2: 5").
QString elapsedText(int hours, int minutes, int seconds);

// The panel's elapsed-time clock: one tick a second on the link's clock while enabled, shown in
// its label. Restarting zeroes the count but leaves the label until the next tick.
class ElapsedClock : public QObject {
    Q_OBJECT
public:
    ElapsedClock(Clock* clock, QLabel* label, QObject* parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return m_alarm >= 0; }
    void zero();
    int totalSeconds() const { return (m_hours * 60 + m_minutes) * 60 + m_seconds; }

private:
    void schedule();
    void tick();

    Clock* m_clock;
    QLabel* m_label;
    int m_alarm = -1;
    int m_hours = 0;
    int m_minutes = 0;
    int m_seconds = 0;
};
