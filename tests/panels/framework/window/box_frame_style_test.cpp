#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <functional>
#include <gtest/gtest.h>

#include "panels/framework/window/box_frame_style.h"
#include "panels/framework/window/panel_widgets.h"

namespace {

// A panel's box (frame from the cache) and a plain line edit (frame drawn by the style each
// time), given the same size, text and state, must paint the same pixels: the cache is only
// worth having if no state of a box is ever drawn from another state's picture.
QImage paintedBox(QLineEdit* box, const std::function<void(QLineEdit*)>& prepare) {
    box->resize(120, box->sizeHint().height());
    box->setText(QStringLiteral("220.15"));
    prepare(box);
    return box->grab().toImage();
}

struct BoxState {
    const char* name;
    std::function<void(QLineEdit*)> prepare;
};

TEST(BoxFrameStyleTest, ABoxFromTheCacheLooksAsTheStyleDrawsIt) {
    const BoxState states[] = {
        {"plain", [](QLineEdit*) {}},
        {"read-only", [](QLineEdit* box) { box->setReadOnly(true); }},
        {"disabled", [](QLineEdit* box) { box->setEnabled(false); }},
        {"wider", [](QLineEdit* box) { box->resize(200, box->height()); }},
        {"coloured",
         [](QLineEdit* box) {
             QPalette palette = box->palette();
             palette.setColor(QPalette::Base, Qt::yellow);
             box->setPalette(palette);
         }},
    };
    // Each state twice in a row, so that the second picture comes from the cache.
    for (int round = 0; round < 2; ++round) {
        for (const BoxState& state : states) {
            QWidget holder;
            QLineEdit* cached = widgets::lineEdit(&holder, QStringLiteral("Text3(1)"));
            QLineEdit plain;
            plain.setAutoFillBackground(true);
            ASSERT_NE(dynamic_cast<BoxFrameStyle*>(cached->style()), nullptr);
            EXPECT_EQ(paintedBox(cached, state.prepare), paintedBox(&plain, state.prepare))
                << state.name << ", round " << round;
        }
    }
}

} // namespace
