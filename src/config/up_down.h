#pragma once

#include <QWidget>

class QLineEdit;

// A pair of arrow buttons that step the number in a text box within [min, max].
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int min, int max, QWidget* parent = nullptr);

private:
    void step(int delta);

    QLineEdit* m_buddy;
    int m_min;
    int m_max;
};
