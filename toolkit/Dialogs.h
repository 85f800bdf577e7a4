#pragma once

#include <QString>
#include <optional>

class QWidget;

// Every message, question, input and file dialog of the program goes through here, so that tests can
// answer them and read what the dealer would have seen.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };

    class Backend
    {
    public:
        virtual ~Backend() = default;
        virtual void message(const QString& text, const QString& caption, Icon icon) = 0;
        virtual bool question(const QString& text, const QString& caption, Icon icon) = 0;
        virtual std::optional<QString> input(const QString& caption, const QString& prompt, const QString& value) = 0;
        virtual QString openFileName(const QString& caption, const QString& filter) = 0;
        virtual QString saveFileName(const QString& caption, const QString& filter, const QString& suggested) = 0;
    };

    // A plain message; the caption defaults to the application's title.
    static void message(const QString& text, const QString& caption = QString(), Icon icon = Icon::None);
    // The error box: the failure's own text under the application's title.
    static void error(const QString& text);
    // Yes/No question; true for Yes.
    static bool question(const QString& text, const QString& caption, Icon icon = Icon::Question);
    // Input box; empty when cancelled.
    static std::optional<QString> input(const QString& caption, const QString& prompt,
                                        const QString& value = QString());
    // File choosers; an empty name means cancelled. Filters are "Text|*.ext" pairs joined by "|".
    static QString openFileName(const QString& caption, const QString& filter);
    static QString saveFileName(const QString& caption, const QString& filter, const QString& suggested = QString());
    // The path a save writes: the chosen name with the filter's extension where it has none of the filter's
    // ("ekstre" -> "ekstre.pdf", "liste.xls" -> "liste.xlsx" where only .xlsx is offered), and asked before
    // a file that name would replace is replaced (the dialog asked only about the name it returned). Empty:
    // cancelled.
    static QString saveFilePath(const QString& caption, const QString& filter, const QString& suggested = QString());

    // The application's title: the caption of messages that name none. Kept here rather than as Qt's
    // application display name, which the platform would append to every window title.
    static void setApplicationTitle(const QString& title);
    static QString applicationTitle();

    // Replaces the backend (not owned); nullptr restores the real dialogs.
    static void setBackend(Backend* backend);
    // The window the real dialogs are parented to.
    static void setParentWindow(QWidget* parent);
};
