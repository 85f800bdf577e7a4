#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <stdexcept>

class QAbstractButton;
class QMessageBox;
class QWidget;

// A check of a journey that did not hold: the step stops the journey with this text.
class JourneyFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

#define JCHECK(condition, what)                                                                                        \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            throw JourneyFailure(QStringLiteral("%1:%2: %3 (%4)")                                                      \
                                     .arg(QString::fromLatin1(__FILE__).section(QLatin1Char('/'), -1))                 \
                                     .arg(__LINE__)                                                                    \
                                     .arg(QString(what), QStringLiteral(#condition))                                   \
                                     .toStdString());                                                                  \
    } while (false)

// A dealer's journey through the real program, run inside its own event loop: a list of steps, each of which
// waits for what the dealer would wait for (a window, a message, a filled grid), leaves a screenshot of the
// screen at that moment, and then acts with real mouse and key events and checks the database and the windows.
// Inputs that open a modal window are posted, so the journey goes on inside that window's own loop.
class Journey : public QObject
{
public:
    using Ready = std::function<bool()>;
    using Act = std::function<void()>;
    // When a step's screenshot is taken: once what it waited for is there (a window, a message), or once its
    // own action has shown its result (a search, a query).
    enum class Shot { WhenReady, AfterAct };

    Journey(const QString& name, const QString& shotFolder);

    // Waits until `ready` holds (for at most `timeoutMs`), then runs `act`; the screenshot as `shot` says.
    void step(const QString& title, Ready ready, Act act, Shot shot = Shot::WhenReady, int timeoutMs = 30000);
    // Begins with the first step as soon as an event loop runs.
    void start();
    // Every step ran and held.
    bool completed() const { return m_next == m_steps.size(); }
    // What the dealer read on the way: every message box's text and every window title.
    const QStringList& seen() const { return m_seen; }
    void note(const QString& text) { m_seen << text; }

    // The visible modal window, if any.
    static QWidget* modal();
    // The visible message box whose text contains `part`.
    static QMessageBox* box(const QString& part);
    // Posts `input` to the event loop: a click that opens a modal window must not hold the journey.
    static void later(std::function<void()> input);
    // A real left click on a button, posted.
    static void click(QAbstractButton* button);
    // Reads the message box's text, then presses its button captioned `button`.
    void answer(QMessageBox* box, const QString& button);

private:
    struct Step {
        QString title;
        Ready ready;
        Act act;
        Shot shot;
        int timeoutMs;
    };
    void poll();
    void shoot(qsizetype index, const QString& title);
    [[noreturn]] void fail(const QString& text);
    void collectTitles();

    QString m_name;
    QString m_shots;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QTimer m_poll;
    QElapsedTimer m_waiting;
    qint64 m_readyAt = -1;
    bool m_acting = false;
    qsizetype m_shotDue = -1; // the step whose result is still to be shot
    qint64 m_actedAt = 0;
    QStringList m_seen;
};
