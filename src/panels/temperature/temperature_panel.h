#pragma once

#include <QList>
#include <cstdint>
#include <functional>
#include <optional>

#include "panels/framework/window/panel_window.h"
#include "panels/temperature/temperature_codes.h"

class QGridLayout;
class QGroupBox;
class SamplingSpeed;

// What sets the three temperature panels apart.
struct TemperatureDesign {
    temperature::ChannelForm channelForm = temperature::ChannelForm::SignMagnitude;
    temperature::SensorFamily family = temperature::SensorFamily::Thermocouple;
    // The cold-junction register and how it is shown; none on the resistance modules.
    std::optional<std::uint16_t> coldJunction;
    std::function<QString(std::uint16_t raw)> coldJunctionText;
    int openingPauseMs = 80; // between the speed read and the type read at opening
    QString readTypesCaption;
    QString writeTypesCaption;
    bool typeNote = true;
};

// The 8/16-channel temperature panels: sixteen channel temperatures with the open-input and
// fault texts, the cold junction, and the sensor types and sampling speed, which the buttons
// only file: the next poll tick reads and writes them after its own reads.
class TemperaturePanel : public PanelWindow {
    Q_OBJECT
public:
    static constexpr int kChannels = 16;

protected:
    TemperaturePanel(Workbench& bench, PanelDefinition definition, TemperatureDesign design);

    // The grid below the values where a panel adds its own commands.
    QGridLayout* extraGrid() const { return m_extra; }
    // Opens the panel, then reads the speed and the sensor types before the first tick.
    void openWithSettings();

    // Empties the echo box and shows the request echo of the channel read.
    void beforeTick() override;
    void modeEntered(const PanelMode& mode) override;

private:
    using Done = std::function<void()>;

    void addBlocks();
    QGroupBox* buildValues();
    QGroupBox* buildTypes();
    void showChannels(const QByteArray& data);

    // The codes of the sixteen type boxes, or the first box that names no type.
    struct TypeCodes {
        QList<std::uint16_t> codes;
        int badChannel = 0; // 1-based; 0 when every box names a type
    };
    TypeCodes typeCodes() const;
    QString badTypeMessage(int channel) const;

    void fileTypeWrite();
    void readTypes(Done done);
    void writeTypes(Done done);

    TemperatureDesign m_design;
    SamplingSpeed* m_speed;
    QGridLayout* m_extra = nullptr;
};
