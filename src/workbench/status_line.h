#pragma once

#include <QLabel>

// One line at the foot of a window that says how the last command ended or why nothing
// happened: green for a success, red for a failure, plain for a reason.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    enum class Tone { Plain, Good, Bad };

    explicit StatusLine(QWidget* parent = nullptr);

    void say(const QString& text, Tone tone = Tone::Plain);
    Tone tone() const { return m_tone; }

private:
    Tone m_tone = Tone::Plain;
};
