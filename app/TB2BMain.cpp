/*
 * Implements the main window that follows login. The constructor builds the layout, applies the
 * design skin, wires six timers and then calls FormCreate, which starts the first advertisement
 * build. Timer handlers do nothing until the database connection is configured; after that each
 * stops itself and re-arms with its working interval. Toolbar clicks either embed a registry
 * window in the work area, where eventFilter keeps it sized to the area, or open it on its own.
 * FormShow starts the answer, announcement and overdue timers, and closing switches Caps Lock off
 * and ends the application.
 */
#include "app/TB2BMain.h"

#include "app/AdvertStrip.h"
#include "app/AppState.h"
#include "app/Application.h"
#include "app/BasketStore.h"
#include "app/ToolbarIcons.h"
#include "app/WindowRegistry.h"
#include "data/TDM.h"
#include "platform/CapsLock.h"
#include "platform/ProgramFolder.h"
#include "toolkit/DesktopAlert.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ElidedLabel.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/GridTexts.h"
#include "toolkit/Marquee.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/Skins.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set through the GlobalWindow base, which takes this pointer as a template argument; other code
// reaches the main window through it.
TB2BMain* B2BMain = nullptr;

namespace {
bool g_switchedCapsLock = false; // the program, not the dealer, switched it on
constexpr int AnnouncementHeight = 52;
constexpr int ToolbarHeight = 72;
// Intervals in milliseconds. The basket count runs one second after startBasketCounter, and the
// strip scrolls every 20 ms. The strip is first built after one second and then every 900000 ms
// (15 minutes). The announcement is read after one second and then every 180000 ms (3 minutes),
// and new answers are counted every 60000 ms (one minute).
constexpr int BasketCounterMs = 1000;
constexpr int ScrollMs = 20;
constexpr int FirstBuildMs = 1000;
constexpr int RebuildMs = 900000;
constexpr int FirstAnnouncementMs = 1000;
constexpr int AnnouncementMs = 180000;
constexpr int AnswerAlertMs = 60000;

// Settings and Exit both fall through to Settings; embed and embeddedInstance filter out Exit
// before they call this.
WindowRegistry::Window windowOf(TB2BMain::Tool tool)
{
    using W = WindowRegistry::Window;
    switch (tool) {
    case TB2BMain::Tool::Search: return W::Search;
    case TB2BMain::Tool::Campaign: return W::Campaign;
    case TB2BMain::Tool::Basket: return W::Basket;
    case TB2BMain::Tool::Statement: return W::Statement;
    case TB2BMain::Tool::Orders: return W::Orders;
    case TB2BMain::Tool::Suggestions: return W::Suggestions;
    case TB2BMain::Tool::Settings:
    case TB2BMain::Tool::Exit: break;
    }
    return W::Settings;
}

// The tools whose windows live inside the work area; fitEmbeddedWindows resizes only these, since
// Suggestions and Settings open as separate windows.
const TB2BMain::Tool EmbeddedTools[] = {TB2BMain::Tool::Search, TB2BMain::Tool::Campaign, TB2BMain::Tool::Basket,
                                        TB2BMain::Tool::Statement, TB2BMain::Tool::Orders};

// Created in FormCreate and handed to the strip's build as the folder it works in.
QString tempFolder()
{
    return ProgramFolder::filePath(QStringLiteral("Temp"));
}

// A static, so start-up can hand in the reader before the main window exists; OverdueTimer and
// FormShow both read it.
TB2BMain::OverdueReader& overdueReader()
{
    static TB2BMain::OverdueReader reader;
    return reader;
}
} // namespace

TB2BMain::TB2BMain(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("B2BMain"));
    setWindowTitle(QStringLiteral("Tarvik Oto B2B v1.0"));
    // Single-line border: a normal resizable frame without extra decorations; own taskbar entry as a
    // top-level window without an owner.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // Without a window manager a maximised state is not acted on: start at the screen's working size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    buildLayout();
    setSkin(Skins::DesignSkin);

    // The basket timer repeats, but its handler stops it at the first run that reaches the
    // database, so it counts once for each startBasketCounter call.
    m_basketTimer.setSingleShot(false);
    m_basketTimer.setInterval(BasketCounterMs);
    ErrorBox::connect(&m_basketTimer, &QTimer::timeout, this, &TB2BMain::BasketCounterTimer);
    m_scrollTimer.setInterval(ScrollMs);
    ErrorBox::connect(&m_scrollTimer, &QTimer::timeout, this, &TB2BMain::AdvertScrollTimer);
    m_buildTimer.setInterval(FirstBuildMs);
    ErrorBox::connect(&m_buildTimer, &QTimer::timeout, this, &TB2BMain::AdvertBuildTimer);
    m_announceTimer.setInterval(FirstAnnouncementMs);
    ErrorBox::connect(&m_announceTimer, &QTimer::timeout, this, &TB2BMain::AnnouncementTimer);
    m_answerTimer.setInterval(AnswerAlertMs);
    ErrorBox::connect(&m_answerTimer, &QTimer::timeout, this, &TB2BMain::AnswerAlertTimer);
    // A single-shot timer with a zero interval fires on the event loop's next pass after FormShow
    // starts it, which lets the window paint first.
    m_overdueTimer.setSingleShot(true);
    m_overdueTimer.setInterval(0);
    ErrorBox::connect(&m_overdueTimer, &QTimer::timeout, this, &TB2BMain::OverdueTimer);

    // Called last because it starts m_buildTimer, which must already be connected.
    FormCreate();
}

void TB2BMain::buildLayout()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_marquee = new Marquee(central);
    m_marquee->setObjectName(QStringLiteral("Announcement"));
    m_marquee->setFixedHeight(AnnouncementHeight);
    m_marquee->setItemSpacing(5);
    column->addWidget(m_marquee);

    auto* toolbar = new QToolBar(central);
    toolbar->setObjectName(QStringLiteral("B2BToolbar"));
    toolbar->setFixedHeight(ToolbarHeight);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    column->addWidget(toolbar);

    using P = ToolbarIcons::Picture;
    // The table's order is the toolbar's order from left to right; each button is also kept in
    // m_buttons under its tool.
    const struct {
        Tool tool;
        const char16_t* caption;
        P picture;
    } buttons[] = {
        {Tool::Search, u"Ürün Arama", P::Search},   {Tool::Campaign, u"Kampanya", P::Campaign},
        {Tool::Basket, u"Sepetim", P::Basket},      {Tool::Statement, u"Cari Hesap Ekstresi", P::Statement},
        {Tool::Orders, u"Siparişlerim", P::Orders}, {Tool::Suggestions, u"Öneri-Şikayet", P::Suggestions},
        {Tool::Settings, u"Ayarlar", P::Settings},  {Tool::Exit, u"Çıkış", P::Exit},
    };
    for (const auto& b : buttons) {
        // The expanding spacer pushes Exit to the right end of the toolbar.
        if (b.tool == Tool::Exit) {
            auto* spacer = new QWidget(toolbar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolbar->addWidget(spacer);
        }
        auto* button = new QToolButton(toolbar);
        button->setText(QString::fromUtf16(b.caption));
        button->setIcon(ToolbarIcons::icon(b.picture));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setMinimumWidth(86);
        // Without focus, a click on the toolbar leaves the keyboard focus in the embedded window.
        button->setFocusPolicy(Qt::NoFocus);
        QFont f = button->font();
        f.setBold(true);
        button->setFont(f);
        const Tool tool = b.tool;
        // The tool is captured by value, so each button calls toolClick with its own tool.
        ErrorBox::connect(button, &QToolButton::clicked, this, [this, tool] { toolClick(tool); });
        toolbar->addWidget(button);
        m_buttons.insert(tool, button);
    }
    m_buttons[Tool::Basket]->setObjectName(QStringLiteral("BasketButton"));

    auto* work = new QWidget(central);
    auto* row = new QHBoxLayout(work);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_workArea = new QWidget(work);
    m_workArea->setObjectName(QStringLiteral("WorkArea"));
    // Lets eventFilter see the work area's resizes, so the backdrop and the embedded windows
    // follow the area's size.
    m_workArea->installEventFilter(this);
    m_backdrop = new QLabel(m_workArea);
    m_backdrop->setObjectName(QStringLiteral("Backdrop"));
    m_backdrop->setEnabled(false);
    m_backdrop->setAlignment(Qt::AlignCenter);
    // Lowered so every embedded window, which embed raises, stacks above the backdrop.
    m_backdrop->lower();
    // The stretch gives the work area all the width the advertisement strip leaves.
    row->addWidget(m_workArea, 1);
    m_strip = new AdvertStrip(work);
    ErrorBox::connect(m_strip, &AdvertStrip::pictureClicked, this, &TB2BMain::advertPictureClick);
    row->addWidget(m_strip);
    column->addWidget(work, 1);
    setCentralWidget(central);

    // Widths in pixels: the code panel is fixed at 200 and the title at 300, and the balance panel
    // starts at 50 and is widened by setStatusTexts.
    const int widths[3] = {200, 300, 50};
    for (int i = 0; i < 3; ++i) {
        // A text that does not fit ends with "…" and shows whole as a hint (a long dealer title, say).
        m_status[i] = new ElidedLabel(this);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i < 2)
            m_status[i]->setFixedWidth(widths[i]);
        else
            m_status[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(m_status[i]);
    }
    // The overdue amount follows the balance and takes the rest of the bar, as a status bar's last panel does;
    // the balance panel is as wide as its text (setStatusTexts).
    m_overdue = new QLabel(this);
    m_overdue->setObjectName(QStringLiteral("OverduePanel"));
    m_overdue->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    statusBar()->addWidget(m_overdue, 1);
    m_overdue->hide();
    statusBar()->setSizeGripEnabled(false);

    // Ctrl+F11 reaches the window whichever embedded control has the focus.
    auto* statement = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11), this);
    statement->setContext(Qt::WindowShortcut);
    // With fit false the statement window keeps its own size, or takes its size hint the first
    // time.
    ErrorBox::connect(statement, &QShortcut::activated, this, [this] { embed(Tool::Statement, false); });
}

void TB2BMain::giveBackCapsLock()
{
    // Caps Lock is switched off only when the program switched it on and it is still on. The flag
    // is cleared either way, so a second call does nothing.
    if (g_switchedCapsLock && CapsLock::isOn())
        CapsLock::setOn(false);
    g_switchedCapsLock = false;
}

void TB2BMain::FormCreate()
{
    GridTexts::install();
    // Caps Lock is forced on. The flag records that the program did it, so giveBackCapsLock can
    // undo it.
    if (!CapsLock::isOn()) {
        CapsLock::setOn(true);
        g_switchedCapsLock = true;
    }
    // mkpath also succeeds when Temp already exists.
    QDir().mkpath(tempFolder());
    m_buildTimer.start();
}

QWidget* TB2BMain::embeddedInstance(Tool tool) const
{
    // Exit has no window; every other tool's window, embedded or not, is looked up in the
    // registry.
    return tool == Tool::Exit ? nullptr : WindowRegistry::instance(windowOf(tool));
}

void TB2BMain::toolClick(Tool tool)
{
    switch (tool) {
    case Tool::Search:
    case Tool::Campaign:
    case Tool::Basket:
    case Tool::Statement:
    // These five live inside the work area. Suggestions and Settings open as windows of their own,
    // and Exit asks before it ends the application.
    case Tool::Orders: embed(tool); return;
    case Tool::Suggestions:
    case Tool::Settings: WindowRegistry::open(windowOf(tool)); return;
    case Tool::Exit:
        if (Dialogs::question(QStringLiteral("Program Kapatılıyor Onaylıyor musunuz?"),
                              QStringLiteral("Onay Penceresi"), Dialogs::Icon::None))
            Application::terminate();
        return;
    }
}

QWidget* TB2BMain::embed(Tool tool, bool fit)
{
    // An Exit click or a tool without a registered factory returns null and nothing is shown.
    const WindowRegistry::Embedded* registered =
        tool == Tool::Exit ? nullptr : WindowRegistry::embedded(windowOf(tool));
    if (!registered || !registered->create)
        return nullptr;
    // A copy: creating the window may register again.
    const WindowRegistry::Embedded entry = *registered;
    QWidget* window = entry.instance ? entry.instance() : nullptr;
    // The search window is kept while it is on screen, and the one made at start-up, never shown yet, is
    // taken as it is (building it again would be most of what the login costs); every other button builds a
    // fresh window.
    const bool neverShown = window && !window->parentWidget() && !window->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // Search's window is reused when it is visible or was never shown; a Search window that is
    // hidden after being shown is rebuilt.
    if (tool != Tool::Search || !window || !(window->isVisible() || neverShown))
        window = entry.create();
    if (!window)
        return nullptr;
    // Reparented only when needed. Qt::Widget makes the window a child of the work area rather
    // than a top-level window, and setParent hides it, which the show() below undoes.
    if (window->parentWidget() != m_workArea)
        window->setParent(m_workArea, Qt::Widget);
    // An embedded window paints its whole area: the work area's backdrop never shows through its gaps.
    window->setAutoFillBackground(true);
    // fit gives the window the whole work area. Without fit, a window that was resized before
    // keeps its size; otherwise it takes its size hint.
    if (fit)
        window->setGeometry(0, 0, m_workArea->width(), m_workArea->height());
    else if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    window->show();
    window->raise();
    // The registry's shown callback runs after the window is visible and on top.
    if (entry.shown)
        entry.shown(window);
    return window;
}

void TB2BMain::fitEmbeddedWindows()
{
    // Nothing is resized while the main window is minimised.
    if (windowState() & Qt::WindowMinimized)
        return;
    for (Tool tool : EmbeddedTools) {
        QWidget* window = embeddedInstance(tool);
        // Only visible windows that are children of the work area are resized; hidden windows and
        // ones opened elsewhere keep their size.
        if (window && window->isVisible() && window->parentWidget() == m_workArea)
            window->resize(m_workArea->size());
    }
}

bool TB2BMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_workArea && event->type() == QEvent::Resize) {
        m_backdrop->setGeometry(m_workArea->rect());
        updateBackdrop();
        fitEmbeddedWindows();
    }
    // The event is always passed on, so the work area still handles its own resize.
    return QMainWindow::eventFilter(watched, event);
}

void TB2BMain::updateBackdrop()
{
    const QSize size = m_workArea->size();
    // An empty size, as before the first layout, leaves the old picture in place.
    if (size.isEmpty())
        return;
    // The login window's backdrop, proportionally stretched into the work area.
    m_backdrop->setPixmap(ToolbarIcons::backdrop(size));
}

void TB2BMain::setBasketCaption(const QString& caption)
{
    m_buttons[Tool::Basket]->setText(caption);
    QWidget* search = embeddedInstance(Tool::Search);
    // The signal goes out only while the search window is on screen; the toolbar button's caption
    // is set every time.
    if (search && search->isVisible())
        Q_EMIT basketCaptionCopied(caption);
}

void TB2BMain::startBasketCounter()
{
    // start() with an interval also restarts a timer that is already running.
    m_basketTimer.start(BasketCounterMs);
}

void TB2BMain::setStatusTexts(const QString& code, const QString& title, const QString& balance)
{
    m_status[0]->setText(code);
    m_status[1]->setText(title);
    m_status[2]->setText(balance);
    // The balance panel is at least its text's width plus 12 pixels, and never below 50. For
    // example, text 120 px wide gives 132, and 30 px gives 50.
    m_status[2]->setMinimumWidth(std::max(50, m_status[2]->fontMetrics().horizontalAdvance(balance) + 12));
}

void TB2BMain::setOverdueReader(OverdueReader reader)
{
    overdueReader() = std::move(reader);
}

void TB2BMain::OverdueTimer()
{
    // With no reader the overdue panel stays hidden until something else calls setOverdue.
    if (!overdueReader())
        return;
    // Like the answers' first count: a failure leaves the panel as it is, without a message; the statement
    // window says what went wrong when the dealer asks for it.
    try {
        const auto [total, oldestDue] = overdueReader()();
        setOverdue(total, oldestDue);
    } catch (...) {
    }
}

void TB2BMain::setOverdue(double total, const QDate& oldestDue)
{
    // Totals under 0.005, which would read 0.00 at two decimals, count as none; negative totals
    // are hidden as well.
    if (total < 0.005) {
        m_overdue->hide();
        m_overdue->clear();
        m_overdue->setToolTip(QString());
        return;
    }
    m_overdue->setText(QStringLiteral("Vadesi Geçen : ")
                       + NumberFormat::formatFloat(QStringLiteral("#,##0.00 TL"), total));
    m_overdue->setToolTip(QStringLiteral("En eski vade tarihi : ") + oldestDue.toString(QStringLiteral("dd.MM.yyyy")));
    m_overdue->show();
}

QLabel* TB2BMain::statusPanel(int index) const
{
    // Returns null outside 0 to 2.
    return index >= 0 && index < 3 ? m_status[index] : nullptr;
}

bool TB2BMain::setSkin(const QString& name)
{
    // The stored name changes only when Skins::apply accepts the skin, so skin() keeps naming the
    // last skin that applied.
    if (!Skins::apply(name))
        return false;
    m_skin = name;
    return true;
}

// ---------------------------------------------------------------- timers

namespace {
// Until the start-up check has configured the connection there is no database to ask: a timer that fires
// before (the login window's page fetch lets timers run) does nothing and keeps its interval.
bool databaseReachable()
{
    // Returns false while there is no data module or no connection object.
    return DM && DM->VelmData && (DM->VelmData->isConfigured() || DM->VelmData->isOpen());
}
} // namespace

void TB2BMain::BasketCounterTimer()
{
    if (!databaseReachable())
        return;
    // Stopped before the count and not restarted here; the next count waits for
    // startBasketCounter.
    m_basketTimer.stop();
    ErrorBox::guarded([this] { setBasketCaption(BasketStore::session().UpdateBasketCount()); });
}

void TB2BMain::AdvertBuildTimer()
{
    if (!databaseReachable())
        return;
    // Re-armed before the build, so a failing build is tried again at the next interval.
    m_buildTimer.stop();
    m_buildTimer.setInterval(RebuildMs);
    m_buildTimer.start();
    ErrorBox::guarded([this] {
        // The scroll timer starts only after a build that completes; start() on a running timer
        // restarts it.
        m_strip->build(*DM->Reklam, tempFolder());
        m_scrollTimer.start();
    });
}

void TB2BMain::AdvertScrollTimer()
{
    m_strip->scroll();
}

void TB2BMain::AnnouncementTimer()
{
    if (!databaseReachable())
        return;
    // Unlike the strip's build, the next read is armed after this one, inside the guarded block.
    m_announceTimer.stop();
    ErrorBox::guarded([this] {
        DataSet* q = DM->ReklamQuery;
        q->close();
        q->open();
        // An empty result leaves the marquee as it is. Otherwise the first row's text is added as
        // the only item the first time, and later replaces that item only when it differs.
        if (q->recordCount() > 0) {
            q->first();
            const QString text = q->fieldByName(QStringLiteral("REKLAMTEXT")).asString();
            if (m_marquee->itemCount() > 0) {
                if (m_marquee->itemText(0) != text)
                    m_marquee->setItemText(0, text);
            } else {
                m_marquee->addItem(text);
            }
        }
        m_announceTimer.setInterval(AnnouncementMs);
        m_announceTimer.start();
    });
}

int TB2BMain::countNewAnswers()
{
    DataSet* q = DM->Oneri_Sikayet_Kontrol;
    q->close();
    q->setParam(QStringLiteral("ID"), AppState::dealerId());
    q->setParam(QStringLiteral("NM"), AppState::machineUser());
    q->open();
    // The count is the first field of the first row; no rows counts as 0. The query is left open.
    return q->recordCount() > 0 ? q->field(0).asInteger() : 0;
}

void TB2BMain::AnswerAlertTimer()
{
    if (!databaseReachable())
        return;
    m_answerTimer.stop();
    ErrorBox::guarded([this] {
        const int count = countNewAnswers();
        // An alert is raised only for a count above the highest seen. With 2 seen, a count of 3
        // alerts and records 3; a later drop to 1, then a return to 3, raises nothing.
        if (count > m_answersSeen) {
            m_answersSeen = count;
            raiseAnswerAlert();
        }
        m_answerTimer.start(AnswerAlertMs);
    });
}

void TB2BMain::raiseAnswerAlert()
{
    DesktopAlert* alert = DesktopAlert::raise(QStringLiteral("Sorvel Oto Şikayet-Önerinizi cevapladı."),
                                              QStringLiteral("Görüntülemek için tıklayınız."));
    // Clicking the alert opens the suggestions window just as the toolbar button does.
    ErrorBox::connect(alert, &DesktopAlert::clicked, this, [this] { toolClick(Tool::Suggestions); });
}

void TB2BMain::advertPictureClick(const QString& name)
{
    ErrorBox::guarded([&] {
        bool ok = false;
        // mid(4) drops the four-character prefix, so "stok15" gives 15. A name that leaves no
        // number does nothing.
        const int productId = name.mid(4).toInt(&ok);
        if (!ok)
            return;
        StoredProc* proc = DM->reklamurun;
        proc->close();
        proc->setParam(QStringLiteral("@carigrupid"), AppState::dealerGroup5());
        proc->setParam(QStringLiteral("@SFIELD"), productId);
        proc->open();
        // The product window opens only when the procedure returns a row for the dealer's group 5
        // and that product.
        if (proc->recordCount() == 0)
            return;
        // The product window shows the tile's own picture.
        WindowRegistry::Opening opening{QStringLiteral("REKLAM"), 0, QByteArray()};
        // Without a matching picture label the opening carries empty picture bytes.
        if (auto* picture = m_strip->findChild<QLabel*>(name)) {
            QBuffer buffer(&opening.tilePicture);
            buffer.open(QIODevice::WriteOnly);
            picture->pixmap().save(&buffer, "PNG");
        }
        WindowRegistry::open(WindowRegistry::Window::Product, opening);
    });
}

// ---------------------------------------------------------------- window events

void TB2BMain::FormShow()
{
    // The first count only arms the alert; a failure leaves it off for the run, without a message.
    try {
        // The login reads it for this dealer and computer with its own reads, just before the show.
        DataSet* q = DM->Oneri_Sikayet_Kontrol;
        // The open query is reused only when its parameters match the current dealer and machine
        // user; otherwise the count is read again.
        const bool read = q->isOpen() && q->param(QStringLiteral("ID")).toInt() == AppState::dealerId()
                          && q->param(QStringLiteral("NM")).toString() == AppState::machineUser();
        m_answersSeen = read ? (q->recordCount() > 0 ? q->field(0).asInteger() : 0) : countNewAnswers();
        // Closed here so the login's result is not taken for a later count; countNewAnswers sets
        // its parameters and reopens it each time.
        q->close();
        m_answerTimer.start(AnswerAlertMs);
    } catch (...) {
        // With the timer stopped, no answer alerts are raised for the rest of the run.
        m_answerTimer.stop();
    }
    m_announceTimer.start(FirstAnnouncementMs);
    // The overdue read is scheduled only when a reader was handed in.
    if (overdueReader())
        m_overdueTimer.start();
    updateBackdrop();
}

void TB2BMain::closeEvent(QCloseEvent* event)
{
    // Caps Lock is switched off whenever it is on, whoever switched it on, and the flag is cleared
    // before the application terminates.
    if (CapsLock::isOn())
        CapsLock::setOn(false);
    g_switchedCapsLock = false;
    event->accept();
    QMainWindow::closeEvent(event);
    Application::terminate();
}
