/*
 * Builds the statement window and drives a `Statement` that it owns. The constructor lays out the
 * date range, the query and export buttons, the hidden ledger marker, the grid over `EkstreTLDS`,
 * the overdue strip and the status bar. It then wires each button, and the grid's button column,
 * to a handler. SorgulaClick checks the connection and queries, then refits the grid, refreshes
 * the strip and the main window's overdue figures, and writes the invoice total. The strip's
 * buttons narrow the grid to one bucket, F11 flips the marker that picks the ledger for the next
 * query, and Detaylar opens the invoice lines of a sales invoice row.
 */
#include "account/TExtreForm.h"

#include "account/Statement.h"
#include "account/StatementReport.h"
#include "account/TFatDetay.h"
#include "app/TB2BMain.h"
#include "data/StoredProc.h"
#include "grid/DataGrid.h"
#include "platform/Clock.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/NumberFormat.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

TExtreForm* ExtreForm = nullptr;

namespace {

struct Column {
    const char16_t* field;
    const char16_t* caption;
    GridColumn::Kind kind;
    bool centred;
};
// The first column has no field. It is the Detaylar button column, whose clicks reach
// DetaylarClick with the data row.
constexpr Column Columns[] = {
    {u"", u"Detaylar", GridColumn::Kind::Button, true},
    {u"HAR_FIS_TIPI", u"Evrak Tipi", GridColumn::Kind::Text, true},
    {u"HAR_EVRAK_NO", u"Evrak No", GridColumn::Kind::Text, true},
    {u"HAR_ISLEM_TARIHI", u"İşlem Tarihi", GridColumn::Kind::Date, true},
    {u"HAR_ISLEM_TIPI", u"B/A", GridColumn::Kind::Text, true},
    {u"HAR_IZAH", u"İşlem Açıklaması", GridColumn::Kind::Text, true},
    {u"HAR_TUTAR_YEREL", u"İşlem Tutarı (TL)", GridColumn::Kind::Number, false},
    {u"BAKIYE", u"Bakiye (TL)", GridColumn::Kind::Number, false}, // Statement::Balance
};

// The background for rows whose HAR_FIS_TIPI equals Statement::SalesInvoice exactly; these are the
// same rows that DetaylarClick opens.
const QColor InvoiceRow{255, 240, 245};

} // namespace

TExtreForm::TExtreForm(QWidget* parent)
    : GlobalWindow(parent)
    , m_statement(new Statement(this))
{
    setObjectName(QStringLiteral("ExtreForm"));
    setWindowTitle(QStringLiteral("Cari Hesap Ekstresi")); // its toolbar button's; names its exports
    setWindowFlags(Qt::FramelessWindowHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);

    auto* options = new QGroupBox(QStringLiteral("Seçenekler"));
    options->setObjectName(QStringLiteral("optionsGroup"));
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(4, 4, 4, 4);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    auto dateEdit = [](const QString& name) {
        auto* e = new QDateEdit;
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setMinimumWidth(120);
        return e;
    };
    bar->addWidget(new QLabel(QStringLiteral("Başlangıç :")));
    m_start = dateEdit(QStringLiteral("startEdit"));
    bar->addWidget(m_start);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(QStringLiteral("Bitiş :")));
    m_end = dateEdit(QStringLiteral("endEdit"));
    bar->addWidget(m_end);
    bar->addSpacing(8);

    m_query = new QPushButton(QStringLiteral("Sorgula"));
    m_query->setObjectName(QStringLiteral("queryButton"));
    m_pdf = new QPushButton(QStringLiteral("PDF"));
    m_pdf->setObjectName(QStringLiteral("pdfButton"));
    m_excel = new QPushButton(QStringLiteral("Excel"));
    m_excel->setObjectName(QStringLiteral("excelButton"));
    // The lambda stores the two actions through the pointers it is given. It must run before the
    // ErrorBox::connect calls at the end of the constructor, which read those members.
    auto menu = [this](QPushButton* button, QAction** detailed, QAction** summary) {
        auto* m = new QMenu(button);
        *detailed = m->addAction(QStringLiteral("Detaylı Ekstre"));
        *summary = m->addAction(QStringLiteral("Detaysız Ekstre"));
        button->setMenu(m);
    };
    menu(m_pdf, &m_pdfDetailed, &m_pdfSummary);
    menu(m_excel, &m_excelDetailed, &m_excelSummary);
    for (QPushButton* b : {m_query, m_pdf, m_excel}) {
        b->setMinimumSize(b == m_query ? 100 : 90, 30);
        bar->addWidget(b);
    }
    bar->addStretch(1);

    // The marker's visibility is the only record of the ledger: secondLedger reads it, so a hidden
    // marker means TL and a shown one means TL2.
    m_marker = new QLabel(QStringLiteral("G"));
    m_marker->setObjectName(QStringLiteral("ledgerMarker"));
    QFont markerFont(QStringLiteral("Tahoma"));
    markerFont.setPixelSize(37);
    markerFont.setBold(true);
    m_marker->setFont(markerFont);
    m_marker->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0);"));
    m_marker->setFixedHeight(42);
    // The marker keeps its room while hidden, so the bar does not jump when F11 shows it.
    QSizePolicy keep = m_marker->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_marker->setSizePolicy(keep);
    // Hidden at first, so every window starts in the TL ledger.
    m_marker->hide();
    bar->addWidget(m_marker);
    optionsLayout->addLayout(bar);

    auto* statementGroup = new QGroupBox(QStringLiteral("Ekstre"));
    statementGroup->setObjectName(QStringLiteral("statementGroup"));
    auto* statementLayout = new QVBoxLayout(statementGroup);
    statementLayout->setContentsMargins(1, 1, 1, 1);
    m_grid = new DataGrid;
    statementLayout->addWidget(m_grid, 1);
    // The overdue strip sits under the grid in the same group, and only the grid takes the
    // stretch.
    statementLayout->addWidget(buildBuckets());
    optionsLayout->addWidget(statementGroup, 1);
    layout->addWidget(options, 1);

    m_statusBar = new QStatusBar;
    m_statusBar->setSizeGripEnabled(false);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("statusText"));
    m_status->setFixedWidth(500);
    m_statusBar->addWidget(m_status);
    layout->addWidget(m_statusBar);

    // This needs m_grid and m_statement, and both are made above.
    buildGrid();

    // The window sees key presses before its controls do.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    // The key filter covers only the children found just above. A widget created later, such as
    // the detail dialog, does not pass its key presses through it.
    ErrorBox::connect(m_query, &QPushButton::clicked, this, &TExtreForm::SorgulaClick);
    ErrorBox::connect(m_pdfDetailed, &QAction::triggered, this, &TExtreForm::PdfDetayliClick);
    ErrorBox::connect(m_pdfSummary, &QAction::triggered, this, &TExtreForm::PdfDetaysizClick);
    ErrorBox::connect(m_excelDetailed, &QAction::triggered, this, &TExtreForm::ExcelDetayliClick);
    ErrorBox::connect(m_excelSummary, &QAction::triggered, this, &TExtreForm::ExcelDetaysizClick);
    // Only the second argument, the data row, is used, because DetaylarClick reads EkstreTL by
    // that row.
    ErrorBox::connect(m_grid, &DataGrid::buttonClicked, this, [this](int, int dataRow) { DetaylarClick(dataRow); });
}

void TExtreForm::buildGrid()
{
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(16);
    m_grid->setFont(gridFont);
    m_grid->footer()->setFont(gridFont);
    m_grid->view()->horizontalHeader()->setFont(gridFont);
    QFont cellFont(QStringLiteral("Tahoma"));
    cellFont.setPixelSize(15);
    m_grid->view()->setFont(cellFont);
    m_grid->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    for (const Column& c : Columns) {
        GridColumn& col = m_grid->addColumn(QString::fromUtf16(c.field), QString::fromUtf16(c.caption), c.kind);
        if (c.centred)
            col.alignment = Qt::AlignCenter;
        // The button column holds no data. It shows a fixed label, is kept out of the column
        // chooser and offers no value list.
        if (c.kind == GridColumn::Kind::Button) {
            col.buttonText = QStringLiteral("Detaylar");
            col.handCursor = true;
            col.offeredInChooser = false;
            col.valueList = false;
        } else if (c.kind == GridColumn::Kind::Date) {
            col.dateFormat = QStringLiteral("dd.MM.yyyy");
        } else if (c.kind == GridColumn::Kind::Number) {
            col.displayPattern = QStringLiteral("#,##0.00");
        }
    }
    // The grid is told about its columns once, after the loop, rather than once per column.
    m_grid->columnsChanged();
    m_grid->setDeletingAllowed(false);
    m_grid->setDataSource(m_statement->EkstreTLDS);
    m_grid->fitColumnsToContents(); // the captions, until the first query fits the rows

    DataSet* rows = m_statement->EkstreTL;
    // The field index is looked up on every call. While HAR_FIS_TIPI is not found, fieldIndex is
    // negative and every row keeps its default colours.
    m_grid->setRowColors([rows](int dataRow) -> std::optional<GridModel::RowColors> {
        const int field = rows->fieldIndex(QStringLiteral("HAR_FIS_TIPI"));
        if (field >= 0 && rows->value(dataRow, field).toString() == Statement::SalesInvoice)
            return GridModel::RowColors{InvoiceRow, Qt::black};
        return std::nullopt;
    });
}

QWidget* TExtreForm::buildBuckets()
{
    // A strip under the grid rather than a column beside it: on a 1024-pixel screen the grid has no width to
    // give up without hiding its amounts.
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("overdueStrip"));
    strip->setToolTip(QStringLiteral("Açık fatura tutarları vade tarihine göre; ödemeler en eski faturayı kapatır. "
                                     "Bir dilime tıklayın: ekstre o dilimin faturalarını gösterir."));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 3, 2, 3);
    row->setSpacing(4);
    auto* caption = new QLabel(QStringLiteral("Vade Analizi :"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    row->addWidget(caption);
    // There is one checkable button per bucket, kept in m_buckets by index so that showBuckets and
    // VadeDilimiClick can reach it by bucket number.
    for (int b = 0; b < OverdueBuckets::BucketCount; ++b) {
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("bucket%1").arg(b));
        button->setCheckable(true);
        button->setMinimumSize(100, 38);
        m_buckets[b] = button;
        row->addWidget(button);
        ErrorBox::connect(button, &QPushButton::clicked, this, [this, b] { VadeDilimiClick(b); });
    }
    m_overdueTotal = new QLabel;
    m_overdueTotal->setObjectName(QStringLiteral("overdueTotal"));
    m_overdueTotal->setFont(bold);
    row->addWidget(m_overdueTotal);
    row->addStretch(1);
    // The strip is filled before any query, so every bucket button starts disabled and shows the
    // empty amounts.
    showBuckets();
    return strip;
}

void TExtreForm::showBuckets()
{
    const OverdueBuckets& overdue = m_statement->overdue();
    const QString pattern = QStringLiteral("#,##0.00 TL");
    for (int b = 0; b < OverdueBuckets::BucketCount; ++b) {
        m_buckets[b]->setText(OverdueBuckets::caption(b) + u'\n'
                              + NumberFormat::formatFloat(pattern, overdue.amount(b)));
        // A bucket can be chosen only after a query and only while it holds rows; choosing an
        // empty one would filter the grid to nothing.
        m_buckets[b]->setEnabled(m_statement->queried() && !overdue.rows(b).isEmpty());
        // This resets the check state from the statement, undoing the toggle a checkable button
        // makes on its own click whenever showBucket ignored that click.
        m_buckets[b]->setChecked(m_statement->shownBucket() == b);
        // An overdue bucket with a positive amount gets red text; NotDue always keeps the default
        // colour.
        m_buckets[b]->setStyleSheet(b != OverdueBuckets::NotDue && overdue.amount(b) > 0
                                        ? QStringLiteral("QPushButton { color: #c00000; }")
                                        : QString());
    }
    // Credit is left over only once every invoice is settled: then nothing is overdue and the advance is shown.
    m_overdueTotal->setText(
        overdue.unappliedCredit() > 0
            ? QStringLiteral("Fazla Ödeme :\n") + NumberFormat::formatFloat(pattern, overdue.unappliedCredit())
            : QStringLiteral("Vadesi Geçen :\n") + NumberFormat::formatFloat(pattern, overdue.overdueTotal()));
}

void TExtreForm::VadeDilimiClick(int bucket)
{
    // Clicking the bucket already shown passes -1 and brings every row back; clicking another
    // bucket switches to it directly.
    m_statement->showBucket(m_statement->shownBucket() == bucket ? -1 : bucket);
    showBuckets();
}

void TExtreForm::FormShow()
{
    // This first read of the opening date also sets the start default, so a first query runs from
    // the opening date, or from today when there is none.
    const QDate opening = m_statement->openingDate();
    m_start->setDate(opening.isValid() ? opening : Clock::now().date());
    m_end->setDate(Clock::now().date());
}

bool TExtreForm::secondLedger() const
{
    return !m_marker->isHidden();
}

void TExtreForm::SorgulaClick()
{
    // This throws once the tries are used up. Nothing below then runs, and the grid keeps the
    // previous result.
    m_statement->checkConnection();
    // The query resets the shown bucket to -1, so showBuckets redraws the strip with every bucket
    // unchecked.
    m_statement->query(m_start->date(), m_end->date(), secondLedger());
    m_grid->fitColumnsToContents();
    showBuckets();
    // The main window shows what is overdue in the ledger its balance is of.
    if (B2BMain && !secondLedger())
        B2BMain->setOverdue(m_statement->overdue().overdueTotal(), m_statement->overdue().oldestOverdueDue());
    // The grid is drawn before the invoice total is asked for.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The invoice total does not follow the chosen dates, which reach only the statement query, so
    // it need not match the grid.
    m_status->setText(Statement::invoiceTotalText(m_statement->invoiceTotal()));
}

void TExtreForm::FormKeyDown(int key)
{
    // This only toggles the marker; the grid keeps its rows until the next Sorgula reads the
    // ledger from the marker.
    if (key == Qt::Key_F11)
        m_marker->setVisible(m_marker->isHidden());
}

void TExtreForm::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F11 is handled here. With Shift, Ctrl or any other modifier, the key goes on to
    // the base handler.
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier) {
        ErrorBox::guarded([this] { FormKeyDown(Qt::Key_F11); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TExtreForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // This catches F11 pressed in any filtered child before that child handles it, so the
        // toggle works wherever the focus is. Returning true keeps the child from also acting on
        // the key.
        if (key->key() == Qt::Key_F11 && key->modifiers() == Qt::NoModifier) {
            ErrorBox::guarded([this] { FormKeyDown(Qt::Key_F11); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TExtreForm::DetaylarClick(int dataRow)
{
    DataSet* rows = m_statement->EkstreTL;
    // A click outside the rows, or on a closed dataset, does nothing.
    if (!rows->isOpen() || dataRow < 0 || dataRow >= rows->recordCount())
        return;
    // Only sales invoice rows, matched exactly by kind, open their lines; the buttons of other
    // rows do nothing.
    if (rows->value(dataRow, rows->fieldIndex(QStringLiteral("HAR_FIS_TIPI"))).toString() != Statement::SalesInvoice)
        return;
    // The current record must move first, because linkLines reads HAR_OWNER_ID from the current
    // row of EkstreTL.
    rows->moveTo(dataRow);
    m_statement->linkLines();

    // The dialog is modal, lives on the stack and is centred on the window's screen. The lines
    // stay linked after it closes, until the next query or an export unlinks them.
    TFatDetay detail(this);
    detail.setLines(m_statement->FatHarEkstreDs);
    if (const QScreen* screen = this->screen())
        detail.move(screen->availableGeometry().center() - detail.rect().center());
    detail.exec();
}

void TExtreForm::PdfDetayliClick()
{
    // Any Failure from the export, such as the refusal before a first query, propagates out of
    // this handler to the ErrorBox connection made in the constructor.
    StatementReport::exportStatement(*m_statement, StatementReport::Kind::Detailed, StatementReport::Output::Pdf);
}

void TExtreForm::PdfDetaysizClick()
{
    StatementReport::exportStatement(*m_statement, StatementReport::Kind::Summary, StatementReport::Output::Pdf);
}

void TExtreForm::ExcelDetayliClick()
{
    StatementReport::exportStatement(*m_statement, StatementReport::Kind::Detailed, StatementReport::Output::Excel);
}

void TExtreForm::ExcelDetaysizClick()
{
    StatementReport::exportStatement(*m_statement, StatementReport::Kind::Summary, StatementReport::Output::Excel);
}
