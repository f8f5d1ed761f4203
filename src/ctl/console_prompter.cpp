/*
 * Answers the workbench's questions on the console. Each prompt is printed to standard error, and
 * then it is either declined at once or answered from a line read from the input. Each button set
 * maps to choices that have a typed word and a caption; a typed answer matches any prefix of a
 * word or the exact caption. Secret inputs are read with terminal echo switched off for the length
 * of the read.
 */
#include "ctl/console_prompter.h"

#include <QStringList>
#include <optional>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "ctl/ctl_output.h"

namespace {

// A titled prompt prints as "title: text" and an untitled one as its text alone.
void tell(const Prompter::Prompt& prompt) {
    printError(prompt.title.isEmpty() ? prompt.text
                                      : prompt.title + QStringLiteral(": ") + prompt.text);
}

struct Choice {
    Prompter::Answer answer;
    QString word; // what the operator types
    QString caption;
};

// Order matters: the first choice is shown as Enter's answer when the default button is none of
// them, and it is tried first when a typed prefix fits several words.
std::vector<Choice> choicesOf(Prompter::Buttons buttons) {
    using A = Prompter::Answer;
    const Choice ok{A::Ok, QStringLiteral("ok"), QStringLiteral("确定")};
    const Choice cancel{A::Cancel, QStringLiteral("cancel"), QStringLiteral("取消")};
    const Choice yes{A::Yes, QStringLiteral("yes"), QStringLiteral("是")};
    const Choice no{A::No, QStringLiteral("no"), QStringLiteral("否")};
    const Choice abort{A::Abort, QStringLiteral("abort"), QStringLiteral("中止")};
    const Choice retry{A::Retry, QStringLiteral("retry"), QStringLiteral("重试")};
    const Choice ignore{A::Ignore, QStringLiteral("ignore"), QStringLiteral("忽略")};
    switch (buttons) {
    case Prompter::Buttons::Ok:
        return {ok};
    case Prompter::Buttons::OkCancel:
        return {ok, cancel};
    case Prompter::Buttons::YesNo:
        return {yes, no};
    case Prompter::Buttons::YesNoCancel:
        return {yes, no, cancel};
    case Prompter::Buttons::AbortRetryIgnore:
        return {abort, retry, ignore};
    case Prompter::Buttons::RetryCancel:
        return {retry, cancel};
    }
    // Reached only for a value outside the listed cases; such a set is treated as a single OK.
    return {ok};
}

// A line of standard input without its line end; nullopt at the end of the input.
std::optional<QString> readLine(std::FILE* input) {
    // Reads byte by byte, so nothing after the line end is consumed. A last line without a line
    // end still counts, but reaching the end of input with nothing read gives nullopt.
    QByteArray line;
    for (int c = std::fgetc(input); c != EOF; c = std::fgetc(input)) {
        if (c == '\n') {
            return QString::fromLocal8Bit(line).trimmed();
        }
        line.append(static_cast<char>(c));
    }
    if (line.isEmpty()) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(line).trimmed();
}

// Turns the terminal's echo off while it lives, when `input` is a terminal at all: what is typed
// for a secret input does not stay on the screen.
class EchoOff {
public:
    explicit EchoOff(std::FILE* input) : m_fd(fileno(input)) {
        // When the input is not a terminal or its settings cannot be read, m_fd becomes -1 and the
        // destructor restores nothing.
        if (!isatty(m_fd) || tcgetattr(m_fd, &m_saved) != 0) {
            m_fd = -1;
            return;
        }
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL keeps the newline echoed, so the cursor still moves on after Enter while the
        // typed characters stay hidden.
        quiet.c_lflag |= ECHONL;
        tcsetattr(m_fd, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (m_fd >= 0) {
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int m_fd;
    termios m_saved{};
};

} // namespace

Prompter::Answer ConsolePrompter::ask(const Prompt& prompt) {
    tell(prompt);
    const std::vector<Choice> choices = choicesOf(prompt.buttons);
    if (m_mode == Mode::Decline || choices.size() == 1) {
        // Declined as closing the box declines it; a message only needs telling.
        return choices.size() == 1 ? choices.front().answer : prompt.escapeButton;
    }
    QStringList offered;
    QString enter = choices.front().word;
    for (const Choice& choice : choices) {
        offered << QStringLiteral("%1 (%2)").arg(choice.word, choice.caption);
        if (choice.answer == prompt.defaultButton) {
            enter = choice.word;
        }
    }
    const QString question =
        QStringLiteral("Answer %1; Enter: %2").arg(offered.join(QStringLiteral(", ")), enter);
    // A line that matches no choice repeats the question. Only the end of input, an empty line or
    // a match ends the loop.
    for (;;) {
        printError(question);
        const std::optional<QString> line = readLine(m_input);
        if (!line) {
            return prompt.escapeButton;
        }
        if (line->isEmpty()) {
            return prompt.defaultButton;
        }
        for (const Choice& choice : choices) {
            // The typed text is lowered before it is matched against the word, so "Y" and "ye"
            // both give yes. An empty line never reaches this point, because startsWith would
            // match every word.
            if (choice.word.startsWith(line->toLower()) || *line == choice.caption) {
                return choice.answer;
            }
        }
    }
}

bool ConsolePrompter::input(const Prompt& prompt, QString* text) {
    tell(prompt);
    if (m_mode == Mode::Decline) {
        return false;
    }
    // EchoOff lives until the function returns, so echo comes back after the line has been read.
    std::optional<EchoOff> quiet;
    if (prompt.secret) {
        quiet.emplace(m_input);
    }
    const std::optional<QString> line = readLine(m_input);
    if (!line) {
        return false;
    }
    *text = *line;
    return true;
}
