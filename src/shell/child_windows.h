#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// The main window's child windows. Each is a top-level window of its own, so disabling the main
// window leaves it usable; it stays in front of the main window, opens where it was last closed
// (centred the first time) and is deleted when it closes. A blocking child keeps the main window
// disabled for as long as it lives, however it goes away.
class ChildWindows : public QObject {
    Q_OBJECT
public:
    enum class Blocking { No, Yes };

    explicit ChildWindows(QWidget* main);
    ~ChildWindows() override;

    void open(QWidget* window, Blocking blocking);
    int blockingCount() const { return m_blocking; }

protected:
    // A window's place is kept when it closes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void centre(QWidget* window) const;

    QWidget* m_main;
    QList<QPointer<QWidget>> m_windows;
    int m_blocking = 0;
};
