/*
 * Wraps the shared Prompter: askFor seeds an OK/Cancel input box with `*value` and passes the same
 * pointer to Prompter::input for the answer; refuse shows a critical message under the input-error
 * title.
 */
#include "panels/analog_out/analog_out_prompts.h"

#include "panels/analog_out/analog_out_texts.h"
#include "workbench/prompter.h"

namespace analog_out {

bool askFor(const QString& text, const QString& title, QString* value) {
    Prompter::Prompt prompt;
    prompt.text = text;
    prompt.title = title;
    prompt.buttons = Prompter::Buttons::OkCancel;
    prompt.isInput = true;
    prompt.defaultInput = *value;
    return Prompter::instance().input(prompt, value);
}

void refuse(const QString& text) {
    Prompter::instance().inform(text, analog_out_text::kInputError, Prompter::Icon::Critical);
}

} // namespace analog_out
