/*
 * A sunken, mouse-selectable, wrapping label; say() sets the colour and the text together and
 * keeps the tone for tone().
 */
#include "workbench/status_line.h"

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("LabStatus"));
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    // Long reasons wrap instead of widening the window.
    setWordWrap(true);
}

void StatusLine::say(const QString& text, Tone tone) {
    m_tone = tone;
    switch (tone) {
    case Tone::Plain:
        // An empty style sheet drops the colour left by a Good or Bad message.
        setStyleSheet(QString());
        break;
    case Tone::Good:
        setStyleSheet(QStringLiteral("color: darkgreen"));
        break;
    case Tone::Bad:
        setStyleSheet(QStringLiteral("color: red"));
        break;
    }
    setText(text);
}
