/*
 * Builds the modal suggestion window: three buttons over a grid bound to the data source of its
 * own Suggestions object. The list is re-read on show, by "Yenile" and by a timer every RefreshMs,
 * and each read restarts that timer. The timer stops when the window hides or ends and while the
 * SO_Yaz dialog runs. After the dialog it starts again only if the window is still visible. "Yeni
 * İleti" stores what the dialog returns with OK, and "Cevap Görüntüle" shows the current row
 * read-only.
 */
#include "messages/TOneriSikayet.h"

#include "data/DataSet.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "messages/Suggestions.h"
#include "messages/TSO_Yaz.h"
#include "toolkit/ErrorBox.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TOneriSikayet* OneriSikayet = nullptr;

namespace {

constexpr int ClientWidth = 944;
constexpr int ClientHeight = 376;
const QString DateTimeFormat = QStringLiteral("dd.MM.yyyy HH:mm");

// The "Durum" pictures: a grey envelope for a message waiting for its answer, a green one with a tick for
// an answered one.
QIcon stateIcon(bool answered)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = answered ? QColor(0x2e, 0x8b, 0x3e) : QColor(0x8a, 0x8f, 0x98);
    p.setPen(QPen(colour, 1.2));
    p.setBrush(answered ? QColor(0xe3, 0xf4, 0xe5) : QColor(0xf2, 0xf3, 0xf5));
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
    if (answered) {
        // The tick is drawn twice, a wide white stroke under a narrower coloured one, so it stays
        // visible where it crosses the envelope's lines.
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPolygonF tick({QPointF(7.5, 11), QPointF(10, 13.5), QPointF(15, 7.5)});
        p.drawPolyline(tick);
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(tick);
    }
    return QIcon(pixmap);
}

QPushButton* topButton(const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setFixedSize(110, 29);
    // Not auto-default, so Enter in the dialog does not press whichever of these buttons last had
    // focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TOneriSikayet::TOneriSikayet(QWidget* parent)
    : GlobalWindow(parent)
    , m_suggestions(std::make_unique<Suggestions>())
{
    setObjectName(QStringLiteral("OneriSikayet"));
    setWindowTitle(QStringLiteral("Öneri ve Şikayet"));
    // Fixed single border with only the close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(ClientWidth, ClientHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    bar->setSpacing(4);
    m_new = topButton(QStringLiteral("Yeni İleti"), QStringLiteral("newButton"));
    m_answer = topButton(QStringLiteral("Cevap Görüntüle"), QStringLiteral("answerButton"));
    m_refresh = topButton(QStringLiteral("Yenile"), QStringLiteral("refreshButton"));
    for (QPushButton* b : {m_new, m_answer, m_refresh})
        bar->addWidget(b);
    bar->addStretch(1);
    layout->addLayout(bar);

    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("grid"));
    GridColumn& date = m_grid->addColumn(QStringLiteral("TARIHSAAT"), QStringLiteral("Tarih"), GridColumn::Kind::Date);
    // Date and time as a Turkish system shows them (a program started without a Turkish locale would
    // otherwise show month names in English).
    date.dateFormat = DateTimeFormat;
    date.width = 130;
    // With the footer made visible below, the date column's footer shows how many messages are
    // listed.
    date.summary = GridColumn::Summary::Count;
    m_grid->addColumn(QStringLiteral("BASLIK"), QStringLiteral("Konu Başlığı")).width = 250;
    m_grid->addColumn(QStringLiteral("KONU"), QStringLiteral("Konu İçeriği")).width = 250;
    m_grid->addColumn(QStringLiteral("CEVAP"), QStringLiteral("Yetkilinin Cevabı")).width = 250;
    // A message's lines end in CR LF; the list shows each on one line.
    m_grid->column(2).singleLine = true;
    m_grid->column(3).singleLine = true;
    GridColumn& state = m_grid->addColumn(QStringLiteral("ISNEW"), QStringLiteral("Durum"), GridColumn::Kind::Image);
    state.width = 52;
    state.valueList = false;
    state.filterButton = false; // "Durum" alone fills the narrow header
    // A bit column reads as a number or as a truth value, depending on the engine.
    const QIcon waiting = stateIcon(false);
    const QIcon answered = stateIcon(true);
    // Both spellings of each state map to one icon, so the column looks the same whichever form
    // the engine returns.
    state.images = {{QStringLiteral("0"), waiting},
                    {QStringLiteral("false"), waiting},
                    {QStringLiteral("1"), answered},
                    {QStringLiteral("true"), answered}};
    m_grid->columnsChanged();
    m_grid->setFooterVisible(true);
    m_grid->setDeletingAllowed(false);
    m_grid->setDataSource(m_suggestions->dataSource());
    layout->addWidget(m_grid, 1);

    // Only the interval is set here; the timer first starts in openList.
    m_timer.setInterval(RefreshMs);
    ErrorBox::connect(&m_timer, &QTimer::timeout, this, &TOneriSikayet::Timer1Timer);
    ErrorBox::connect(m_new, &QPushButton::clicked, this, &TOneriSikayet::cxButton1Click);
    ErrorBox::connect(m_answer, &QPushButton::clicked, this, &TOneriSikayet::cxButton2Click);
    ErrorBox::connect(m_refresh, &QPushButton::clicked, this, &TOneriSikayet::cxButton3Click);
}

TOneriSikayet::~TOneriSikayet() = default;

void TOneriSikayet::hideEvent(QHideEvent* event)
{
    // Stopped on hiding and in done as well, so no re-read runs while the window is off screen or
    // its exec is ending.
    m_timer.stop();
    QDialog::hideEvent(event);
}

void TOneriSikayet::done(int result)
{
    m_timer.stop();
    QDialog::done(result);
}

void TOneriSikayet::FormShow()
{
    openList();
}

void TOneriSikayet::openList()
{
    // Stopping before the read and starting after it restarts the count: "Yenile" pressed 40 s
    // after the last tick puts the next tick 60 s later, not 20 s.
    m_timer.stop();
    m_suggestions->open();
    m_timer.start();
}

void TOneriSikayet::Timer1Timer()
{
    openList();
}

void TOneriSikayet::cxButton3Click()
{
    openList();
}

bool TOneriSikayet::showDialog(const std::function<void()>& onOk)
{
    m_timer.stop();
    // The refresh starts again however the dialog ends (a failed store included), while the list is shown.
    struct RestartAfter {
        TOneriSikayet* window;
        // Runs on every exit from showDialog, including an exception from exec or onOk; if the
        // window was hidden meanwhile, the timer stays stopped.
        ~RestartAfter()
        {
            if (window->isVisible())
                window->refreshTimer()->start();
        }
    } restartAfter{this};
    // Any result but Accepted returns false without calling onOk.
    if (SO_Yaz->exec() != QDialog::Accepted)
        return false;
    if (onOk)
        onOk();
    return true;
}

void TOneriSikayet::cxButton1Click()
{
    // Without the dialog window the button does nothing.
    if (!SO_Yaz)
        return;
    SO_Yaz->setWritingMode();
    // The subject and message are read from the dialog after it closed with OK; add then re-reads
    // the list, which shows the new message.
    showDialog([this] { m_suggestions->add(SO_Yaz->subject(), SO_Yaz->message()); });
}

void TOneriSikayet::cxButton2Click()
{
    DataSet* list = m_suggestions->dataSet();
    // An unopened or empty list leaves nothing to show; otherwise the three texts come from the
    // dataset's current record.
    if (!SO_Yaz || !list->isOpen() || list->recordCount() == 0)
        return;
    SO_Yaz->setReadingMode(list->fieldByName(QStringLiteral("BASLIK")).asString(),
                           list->fieldByName(QStringLiteral("KONU")).asString(),
                           list->fieldByName(QStringLiteral("CEVAP")).asString());
    showDialog({}); // reading: both buttons only close it
}
