/*
 * Runs a list of steps from a 20 ms timer in whichever event loop is running, so the journey goes
 * on inside a modal window's own loop. Each poll first takes any screenshot that is due. It then
 * checks the current step's ready test and waits SettleMs once the test holds. After that it runs
 * the act, prints a line and moves to the next step. Checks that throw, and waits that time out,
 * end in fail, which prints, shoots the screen and ends the process with exit code 1. After the
 * last step, the program must end by itself within EndMs.
 */
#include "Journey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {
// The time a window is given to paint between the moment it is there and its screenshot.
constexpr qint64 SettleMs = 250;
// The time the program has to end after the journey's last step.
constexpr qint64 EndMs = 20000;
} // namespace

Journey::Journey(const QString& name, const QString& shotFolder)
    : m_name(name)
    , m_shots(shotFolder)
{
    // Creates the folder and any missing parents; a folder that already exists is fine.
    QDir().mkpath(m_shots);
    m_poll.setInterval(20);
    connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
}

void Journey::step(const QString& title, Ready ready, Act act, Shot shot, int timeoutMs)
{
    m_steps.append({title, std::move(ready), std::move(act), shot, timeoutMs});
}

void Journey::start()
{
    // The first step's timeout counts from here. The timer only fires once an event loop runs.
    m_waiting.start();
    m_poll.start();
}

QWidget* Journey::modal()
{
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() ? w : nullptr;
}

QMessageBox* Journey::box(const QString& part)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible() && b->text().contains(part))
            return b;
    return nullptr;
}

void Journey::later(std::function<void()> input)
{
    // A zero-delay single shot runs the input on the next pass of any running loop. The act
    // therefore returns before a modal exec() begins, and the polls go on inside that window's
    // loop.
    QTimer::singleShot(0, qApp, std::move(input));
}

void Journey::click(QAbstractButton* button)
{
    JCHECK(button && button->isVisible() && button->isEnabled(), QStringLiteral("a button to click"));
    // The button may be deleted before the posted click runs; the click is then dropped.
    QPointer<QAbstractButton> target(button);
    later([target] {
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
    });
}

void Journey::answer(QMessageBox* box, const QString& button)
{
    JCHECK(box, QStringLiteral("a message box"));
    // Recorded before the click, so seen() keeps what was read after the box closes.
    m_seen << box->text() << box->windowTitle();
    // The caption must match exactly, and the first matching button wins.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == button) {
            click(b);
            return;
        }
    fail(QStringLiteral("the message box \"%1\" has no button \"%2\"").arg(box->text(), button));
}

void Journey::poll()
{
    // An act may spin a nested loop in which this timer fires again; this keeps that poll from
    // starting another step.
    if (m_acting)
        return;
    // A pending AfterAct shot waits SettleMs after the act. The restart after the shot makes the
    // next step's timeout count from the shot.
    if (m_shotDue >= 0) {
        if (m_waiting.elapsed() - m_actedAt < SettleMs)
            return;
        shoot(m_shotDue, m_steps.at(m_shotDue).title);
        m_shotDue = -1;
        m_waiting.restart();
    }
    if (m_next >= m_steps.size()) {
        // Every journey ends with the program's own end.
        if (m_waiting.elapsed() > EndMs)
            fail(QStringLiteral("the program did not end within %1 ms after the last step").arg(EndMs));
        return;
    }
    const Step& current = m_steps.at(m_next);
    bool ready = false;
    try {
        // A step without a ready test is ready at once.
        ready = !current.ready || current.ready();
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
    if (!ready) {
        // A lapse in readiness clears the mark, so the test must hold for a full SettleMs again.
        m_readyAt = -1;
        if (m_waiting.elapsed() > current.timeoutMs)
            fail(QStringLiteral("waited %1 ms in vain").arg(current.timeoutMs));
        return;
    }
    // The first poll that sees readiness only records the time.
    if (m_readyAt < 0) {
        m_readyAt = m_waiting.elapsed();
        return;
    }
    // Readiness first seen at 1000 ms means the step acts at the first poll at or after 1250 ms.
    if (m_waiting.elapsed() - m_readyAt < SettleMs)
        return;

    m_acting = true;
    // Titles are collected before the act, so windows the act closes are still recorded.
    collectTitles();
    if (current.shot == Shot::WhenReady)
        shoot(m_next, current.title);
    // How long the step's own act took (a search, an order sent), for comparing systems (the Windows build
    // under Wine with the Linux one); the waits between steps are the journey's, not the program's.
    QElapsedTimer acting;
    acting.start();
    try {
        if (current.act)
            current.act();
    } catch (const std::exception& e) {
        fail(QString::fromStdString(e.what()));
    }
    std::printf("[%s] %02lld ok   %s (%lld ms)\n", qPrintable(m_name), static_cast<long long>(m_next + 1),
                qPrintable(current.title), static_cast<long long>(acting.elapsed()));
    std::fflush(stdout);
    if (current.shot == Shot::AfterAct) {
        m_shotDue = m_next;
        m_actedAt = m_waiting.elapsed();
    }
    ++m_next;
    m_readyAt = -1;
    // While a shot is pending, m_waiting keeps running so that m_actedAt stays comparable with it.
    if (m_shotDue < 0)
        m_waiting.restart();
    m_acting = false;
}

void Journey::shoot(qsizetype index, const QString& title)
{
    // Plain ASCII file names: the Turkish letters without their marks.
    static const QString turkish = QStringLiteral("çğıİöşüÇĞÖŞÜ");
    static const QString plain = QStringLiteral("cgiiosuCGOSU");
    QString slug;
    for (QChar c : title) {
        if (const qsizetype i = turkish.indexOf(c); i >= 0)
            c = plain.at(i);
        // Turkish letters are mapped first. Any other non-ASCII character, space or punctuation
        // becomes '-'.
        slug += c.isLetterOrNumber() && c.unicode() < 128 ? c.toLower() : QLatin1Char('-');
    }
    // Index 2 with the title "Sipariş gönder" gives "03-siparis-gonder.png".
    const QString file = QStringLiteral("%1/%2-%3.png").arg(m_shots).arg(index + 1, 2, 10, QLatin1Char('0')).arg(slug);
    // Grabs the whole primary screen; without a screen there is no shot.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(file);
}

void Journey::collectTitles()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->windowTitle().isEmpty() && !m_seen.contains(w->windowTitle()))
            m_seen << w->windowTitle();
}

void Journey::fail(const QString& text)
{
    // After the last step m_next equals the step count, so no step title exists.
    const QString title = m_next < m_steps.size() ? m_steps.at(m_next).title : QStringLiteral("after the last step");
    std::printf("[%s] %02lld FAIL %s: %s\n", qPrintable(m_name), static_cast<long long>(m_next + 1), qPrintable(title),
                qPrintable(text));
    // The shot goes to the failing step's number with " FAILED" added to its name.
    shoot(m_next, title + QStringLiteral(" FAILED"));
    std::fflush(stdout);
    // The program is in the middle of a window's own loop; nothing after this point is worth unwinding.
    std::_Exit(1);
}
