#pragma once

#include <QMap>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <functional>

class AdvertStrip;
class Marquee;
class QLabel;
class QToolButton;

// The hub of the client after login: toolbar, announcement bar, work area with the advertisement strip,
// status bar. The feature windows it embeds or opens belong to folders that depend on this one, so start-up
// registers them here (window factories per toolbar button, and a few hooks).
class TB2BMain : public QMainWindow
{
    Q_OBJECT
public:
    enum class Tool { Search, Campaign, Basket, Statement, Orders, Suggestions, Settings, Exit };

    // A window that the toolbar embeds in the work area, reached through its global instance.
    struct EmbeddedWindow {
        std::function<QWidget*()> instance;   // the global instance (may be null)
        std::function<QWidget*()> create;     // a new instance, made the global one (the old one is destroyed)
        std::function<void(QWidget*)> shown;  // after showing (the search window starts its worker)
    };
    template <typename T>
    static EmbeddedWindow embeddedWindow(T*& global, std::function<void(T*)> shown = {})
    {
        EmbeddedWindow w;
        w.instance = [&global]() -> QWidget* { return global; };
        w.create = [&global]() -> QWidget* {
            T* old = global;
            global = nullptr;
            delete old;
            global = new T();
            return global;
        };
        if (shown)
            w.shown = [shown](QWidget* widget) { shown(static_cast<T*>(widget)); };
        return w;
    }

    explicit TB2BMain(QWidget* parent = nullptr);
    ~TB2BMain() override;

    // The advertising picture the dealer last clicked in the search window (REKLAM_MEDIA.ID).
    int resmid = 0;
    // The highest count of newly answered suggestions and complaints seen so far.
    int cevapsayi = 0;

    // Wiring done by start-up.
    void setEmbeddedWindow(Tool tool, EmbeddedWindow window);
    void setModalWindow(Tool tool, std::function<void()> open);
    std::function<QString()> basketCounter;                   // counts the basket: "Sepetim(n)"
    std::function<void(const QString&)> searchBasketCaption;  // copies the caption to the search window
    std::function<void()> openAdvertisedProduct;              // product window for `reklamurun`'s row
    std::function<QPixmap()> loginBackdrop;                   // the login window's backdrop picture

    // Toolbar actions.
    void toolClick(Tool tool);
    // Embeds the tool's window in the work area; `fit` gives it the work area's size.
    QWidget* embed(Tool tool, bool fit = true);
    QWidget* embeddedInstance(Tool tool) const;

    // The basket button's caption; copied to the search window while that is visible.
    void setBasketCaption(const QString& caption);
    void startBasketCounter();

    // The three status panels: customer code, customer title, balance.
    void setStatusTexts(const QString& code, const QString& title, const QString& balance);
    QLabel* statusPanel(int index) const;

    // The skin controller: the application's look.
    bool setSkin(const QString& name);
    QString skin() const { return m_skin; }

    QToolButton* toolButton(Tool tool) const { return m_buttons.value(tool); }
    QWidget* workArea() const { return m_workArea; }
    AdvertStrip* advertStrip() const { return m_strip; }
    Marquee* announcement() const { return m_marquee; }
    QTimer* basketCounterTimer() { return &m_basketTimer; }
    QTimer* advertScrollTimer() { return &m_scrollTimer; }
    QTimer* advertBuildTimer() { return &m_buildTimer; }
    QTimer* announcementTimer() { return &m_announceTimer; }
    QTimer* answerAlertTimer() { return &m_answerTimer; }

    // Timer work.
    void BasketCounterTimer();
    void AdvertBuildTimer();
    void AdvertScrollTimer();
    void AnnouncementTimer();
    void AnswerAlertTimer();

    // A click on an advertisement tile's picture (its name is "stok" + product id).
    void advertPictureClick(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildLayout();
    QToolButton* addToolButton(Tool tool, const QString& caption, int picture);
    int countNewAnswers();
    void raiseAnswerAlert();
    void fitEmbeddedWindows();
    void updateBackdrop();

    QMap<Tool, QToolButton*> m_buttons;
    QMap<Tool, EmbeddedWindow> m_embedded;
    QMap<Tool, std::function<void()>> m_modal;
    Marquee* m_marquee = nullptr;
    QWidget* m_workArea = nullptr;
    QLabel* m_backdrop = nullptr;
    QPixmap m_backdropPicture;
    AdvertStrip* m_strip = nullptr;
    QLabel* m_status[3] = {};
    QString m_skin;

    QTimer m_basketTimer;
    QTimer m_scrollTimer;
    QTimer m_buildTimer;
    QTimer m_announceTimer;
    QTimer m_answerTimer;
};

extern TB2BMain* B2BMain;
