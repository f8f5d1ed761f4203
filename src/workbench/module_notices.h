#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

// What a module has confirmed about itself after a write (a new address, model code or ranges),
// so that the module list shows the module as it now is.
class ModuleNotices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void addressChanged(int oldAddress, int newAddress);
    void modelChanged(int address, const QString& model);
    void rangesChanged(int address, std::int16_t voltage, std::int16_t current);
};
