/*
 * Makes a named line edit whose every text change is parsed as an integer from 0 to 255. A valid
 * value is stored as the shared state's CurrentAddress and set as the panel's address. Any other
 * text leaves both as they were and explains why on the panel.
 */
#include "panels/framework/window/address_box.h"

#include <QLineEdit>

#include "panels/framework/decoding/number_format.h"
#include "panels/framework/window/panel_texts.h"
#include "panels/framework/window/panel_widgets.h"
#include "panels/framework/window/panel_window.h"
#include "workbench/app_state.h"
#include "workbench/workbench.h"

QLineEdit* addressBox(PanelWindow* panel, const QString& name) {
    QLineEdit* box = widgets::lineEdit(panel, name);
    QObject::connect(box, &QLineEdit::textChanged, panel, [panel, box](const QString& text) {
        const auto address = numfmt::parseInteger(text, 0, 255);
        // Blank text stays black rather than red, yet still leads to the status message below,
        // since it parses to no address.
        widgets::setTextColour(box, address || text.trimmed().isEmpty() ? Qt::black : Qt::red);
        if (!address) {
            panel->sayWhyNot(panel_text::kBadAddress.arg(text).arg(panel->address()));
            return;
        }
        panel->bench().state->CurrentAddress = QString::number(*address);
        panel->setAddress(static_cast<std::uint8_t>(*address));
    });
    return box;
}
