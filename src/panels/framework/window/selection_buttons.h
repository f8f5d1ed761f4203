#pragma once

#include <QObject>
#include <QString>
#include <vector>

class PanelWindow;
class QAbstractButton;
class QButtonGroup;

// Buttons that only write a value into a command box: the channel buttons of single-channel
// calibration (V1, I3 ...) and the quantity buttons (Ua, U ...). The box may sit far from
// them, so the choice shows where the technician clicked: the button whose value the box holds
// stays pressed, and the status line says what the box now holds. A value typed into the box
// by hand releases them, or presses the button that gives it.
class SelectionButtons : public QObject {
    Q_OBJECT
public:
    SelectionButtons(PanelWindow* panel, QString target);

    // Makes `button` checkable; a click writes `value` into the box.
    void add(QAbstractButton* button, const QString& value);
    // Follows the box's edits; the panel calls it once its controls exist.
    void attach();
    const QString& target() const { return m_target; }

private:
    void choose(QAbstractButton* button, const QString& value);
    void follow(const QString& text);

    PanelWindow* m_panel;
    QString m_target;
    QButtonGroup* m_group;
    std::vector<std::pair<QAbstractButton*, QString>> m_values;
    bool m_attached = false;
};
