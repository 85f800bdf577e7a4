#pragma once

#include "toolkit/GlobalWindow.h"

#include <QDate>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <functional>

class AdvertStrip;
class Marquee;
class QLabel;
class QToolButton;

class TB2BMain;
extern TB2BMain* B2BMain;

// The hub of the client after login: toolbar, announcement bar, work area with the advertisement strip,
// status bar. The feature windows it embeds or opens belong to folders that depend on this one: it reaches
// them through the WindowRegistry that start-up fills.
class TB2BMain : public GlobalWindow<TB2BMain, B2BMain, QMainWindow>
{
    Q_OBJECT
public:
    enum class Tool { Search, Campaign, Basket, Statement, Orders, Suggestions, Settings, Exit };

    explicit TB2BMain(QWidget* parent = nullptr);

    // The highest count of newly answered suggestions and complaints seen so far.
    int answersSeen() const { return m_answersSeen; }

    // Toolbar actions.
    void toolClick(Tool tool);
    // Embeds the tool's window in the work area; `fit` gives it the work area's size.
    QWidget* embed(Tool tool, bool fit = true);
    QWidget* embeddedInstance(Tool tool) const;

    // The basket button's caption; offered to the search window (basketCaptionCopied) while that is visible.
    void setBasketCaption(const QString& caption);
    void startBasketCounter();

    // The three status panels: customer code, customer title, balance.
    void setStatusTexts(const QString& code, const QString& title, const QString& balance);
    QLabel* statusPanel(int index) const;
    // The overdue amount beside the balance, in red with the oldest due date as its hint; hidden at zero.
    void setOverdue(double total, const QDate& oldestDue);
    QLabel* overduePanel() const { return m_overdue; }
    // Reads the dealer's overdue total and its oldest due date. Start-up hands in the statement's reader (a
    // folder this one cannot reach); without one the panel waits for the statement window's first query.
    using OverdueReader = std::function<std::pair<double, QDate>()>;
    static void setOverdueReader(OverdueReader reader);

    // Switches Caps Lock off again if the program switched it on at creation; every way of ending calls it.
    static void giveBackCapsLock();

    // The skin controller: the application's look.
    bool setSkin(const QString& name);
    QString skin() const { return m_skin; }

    QToolButton* toolButton(Tool tool) const { return m_buttons.value(tool); }
    QWidget* workArea() const { return m_workArea; }
    AdvertStrip* advertStrip() const { return m_strip; }
    Marquee* announcement() const { return m_marquee; }
    QTimer* basketTimer() { return &m_basketTimer; }
    QTimer* scrollTimer() { return &m_scrollTimer; }
    QTimer* buildTimer() { return &m_buildTimer; }
    QTimer* announceTimer() { return &m_announceTimer; }
    QTimer* answerTimer() { return &m_answerTimer; }
    QTimer* overdueTimer() { return &m_overdueTimer; }

    // Timer work (the timers' handlers).
    void BasketCounterTimer();
    void AdvertBuildTimer();
    void AdvertScrollTimer();
    void AnnouncementTimer();
    void AnswerAlertTimer();
    // Once, on the first idle after the show (the window is painted first): the overdue figure.
    void OverdueTimer();

    // A click on an advertisement tile's picture (its name is "stok" + product id).
    void advertPictureClick(const QString& name);

Q_SIGNALS:
    // The basket caption changed while the search window is on screen; start-up copies it there.
    void basketCaptionCopied(const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow() override;
    void buildLayout();
    QToolButton* addToolButton(Tool tool, const QString& caption, int picture);
    int countNewAnswers();
    void raiseAnswerAlert();
    void fitEmbeddedWindows();
    void updateBackdrop();

    QMap<Tool, QToolButton*> m_buttons;
    Marquee* m_marquee = nullptr;
    QWidget* m_workArea = nullptr;
    QLabel* m_backdrop = nullptr;
    AdvertStrip* m_strip = nullptr;
    QLabel* m_status[3] = {};
    QLabel* m_overdue = nullptr;
    QString m_skin;
    int m_answersSeen = 0;

    QTimer m_basketTimer;
    QTimer m_scrollTimer;
    QTimer m_buildTimer;
    QTimer m_announceTimer;
    QTimer m_answerTimer;
    QTimer m_overdueTimer;
};
