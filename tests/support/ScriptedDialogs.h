#pragma once

#include "toolkit/Dialogs.h"

#include <QList>
#include <QString>
#include <deque>

// Answers the program's dialogs in tests and keeps what was shown. Installed for its lifetime.
class ScriptedDialogs : public Dialogs::Backend
{
public:
    enum class Kind { Message, Question, Input, OpenFile, SaveFile };
    struct Shown {
        Kind kind;
        QString text; // message text, question text or input prompt
        QString caption;
        Dialogs::Icon icon = Dialogs::Icon::None;
        QString suggested; // save dialogs: the name proposed
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queued answers, used in order. A dialog without a queued answer gets No / cancel / empty name.
    std::deque<bool> questionAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    std::deque<QString> fileAnswers;

    QList<Shown> shown;
    QStringList messages() const; // texts of messages and error boxes, in order
    QStringList errors() const;   // texts of error boxes only
    int unanswered = 0;           // dialogs that found no queued answer

    void message(const QString& text, const QString& caption, Dialogs::Icon icon) override;
    bool question(const QString& text, const QString& caption, Dialogs::Icon icon) override;
    std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) override;
    QString openFileName(const QString& caption, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) override;
};
