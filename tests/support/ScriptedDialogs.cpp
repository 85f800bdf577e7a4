/*
 * Stands in for the program's dialogs while the object lives: each call records what would have
 * been shown in `shown`, then takes the next answer from its own queue, or counts itself in
 * `unanswered` and gives the refusing answer. Open and save dialogs draw on one shared file queue.
 */
#include "tests/support/ScriptedDialogs.h"

ScriptedDialogs::ScriptedDialogs()
{
    // Installed here and set back to null in the destructor, so only dialogs shown during this
    // object's life reach it.
    Dialogs::setBackend(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setBackend(nullptr);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == Kind::Message)
            out << s.text;
    return out;
}

QStringList ScriptedDialogs::errors() const
{
    // Only messages count here: a question shown with the error icon is not an error box.
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == Kind::Message && s.icon == Dialogs::Icon::Error)
            out << s.text;
    return out;
}

void ScriptedDialogs::message(const QString& text, const QString& caption, Dialogs::Icon icon)
{
    shown << Shown{Kind::Message, text, caption, icon, {}};
}

bool ScriptedDialogs::question(const QString& text, const QString& caption, Dialogs::Icon icon)
{
    shown << Shown{Kind::Question, text, caption, icon, {}};
    // An empty queue answers No, as a declining user would; `unanswered` tells the two apart.
    if (questionAnswers.empty()) {
        ++unanswered;
        return false;
    }
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::input(const QString& caption, const QString& prompt, const QString& value)
{
    shown << Shown{Kind::Input, prompt, caption, Dialogs::Icon::None, {}};
    if (inputAnswers.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    auto answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString& filter)
{
    shown << Shown{Kind::OpenFile, filter, caption, Dialogs::Icon::None, {}};
    if (fileAnswers.empty()) {
        ++unanswered;
        return QString();
    }
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString& filter, const QString& suggested)
{
    // The suggested name is only recorded; to accept it, a test must queue it in fileAnswers.
    shown << Shown{Kind::SaveFile, filter, caption, Dialogs::Icon::None, suggested};
    if (fileAnswers.empty()) {
        ++unanswered;
        return QString();
    }
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}
