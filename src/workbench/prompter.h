#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Every message box and input box goes through here: the program shows real modal dialogs,
// tests install a scripted prompter that records each prompt and answers as told.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

    struct Prompt {
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        bool isInput = false;
        // An input that must not show (a password): masked in the box, not echoed on a terminal.
        bool secret = false;
        QString defaultInput;
        // The button Enter presses and the one Escape (or closing the box) presses. question()
        // makes the first button the default and lets Escape take Cancel, else No, else Abort,
        // else the only button.
        Answer defaultButton = Answer::Ok;
        Answer escapeButton = Answer::Ok;
    };

    virtual ~Prompter() = default;
    virtual Answer ask(const Prompt& prompt) = 0;
    // Input box: returns false when cancelled.
    virtual bool input(const Prompt& prompt, QString* text) = 0;

    // Shorthands.
    void inform(const QString& text, const QString& title, Icon icon = Icon::Information);
    // `defaultButton` other than the first button: for questions whose safe answer is not the
    // first one (Cancel the default of a risky command).
    Answer question(const QString& text, const QString& title, Buttons buttons,
                    Icon icon = Icon::Question, std::optional<Answer> defaultButton = {});

    // The process-wide prompter (dialogs by default).
    static Prompter& instance();
    // Tests replace it; pass nullptr to go back to dialogs.
    static void install(Prompter* prompter);
};

// The real thing: QMessageBox and QInputDialog.
class DialogPrompter : public Prompter {
public:
    Answer ask(const Prompt& prompt) override;
    bool input(const Prompt& prompt, QString* text) override;
};
