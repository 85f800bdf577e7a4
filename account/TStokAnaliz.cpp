/*
 * Builds the modal purchase-history dialog for one product: a grid of invoice lines, a note, and
 * reorder and close buttons. Callers go through open() with a tag that names the window whose
 * current row holds the product id. The tag waits in a hidden label until FormShow reads it back,
 * loads that product's history and titles the group with the product name. On each show the name
 * column is resized to fill what the other columns leave. The reorder button sends the current
 * history line's product and quantity to Reorder.
 */
#include "account/TStokAnaliz.h"

#include "account/PurchaseHistory.h"
#include "app/Reorder.h"
#include "app/WindowRegistry.h"
#include "data/DataSet.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/ErrorBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TStokAnaliz* StokAnaliz = nullptr;

namespace {

// Where each caller's product id is: the tag's current row and its column.
struct Caller {
    const char16_t* tag;
    const char16_t* idField;
};
// SEARCH and FIRSAT rows keep the product id in ID; SEPET rows keep it in STOKID.
constexpr Caller Callers[] = {{u"SEARCH", u"ID"}, {u"FIRSAT", u"ID"}, {u"SEPET", u"STOKID"}};

// A linear lookup. An unknown tag gives null, and open() and FormShow then skip reading a caller
// row.
const Caller* callerOf(const QString& tag)
{
    for (const Caller& c : Callers)
        if (tag == QStringView(c.tag))
            return &c;
    return nullptr;
}

// Index of ADI in Columns, the only column whose width fitNameColumn changes.
constexpr int NameColumn = 3;

struct Column {
    const char16_t* field;
    const char16_t* caption;
    // Starting pixel width. ADI's 349 is also the upper bound in fitNameColumn.
    int width;
    GridColumn::Kind kind;
    // Display pattern; empty for the text, date and discount columns.
    const char16_t* pattern;
};
constexpr Column Columns[] = {
    {u"FISNO", u"Fatura No", 89, GridColumn::Kind::Text, u""},
    {u"FISTAR", u"Fatura Tarihi", 100, GridColumn::Kind::Date, u""},
    {u"KOD", u"Stok Kodu", 130, GridColumn::Kind::Text, u""},
    {u"ADI", u"Stok Adı", 349, GridColumn::Kind::Text, u""},
    {u"MIKTAR", u"Miktar", 87, GridColumn::Kind::Number, u"##.## Adet"},
    {u"FIYAT", u"Fiyat", 116, GridColumn::Kind::Number, u"#,##0.00"},
    {u"ISKONTO1", u"İsk.1", 60, GridColumn::Kind::Number, u""},
    {u"ISKONTO2", u"İsk.2", 60, GridColumn::Kind::Number, u""},
    {u"ISKONTO3", u"İsk.3", 60, GridColumn::Kind::Number, u""},
    {u"ISKONTO4", u"İsk.4", 60, GridColumn::Kind::Number, u""},
    {u"ISKONTO5", u"İsk.5", 60, GridColumn::Kind::Number, u""},
    {u"NETTUTAR", u"Net Tutar", 125, GridColumn::Kind::Number, u"#,##0.00"},
};

// Tahoma 13 px bold for the caption and the note. In style sheets: the skin's style sheet would otherwise
// give them the inherited font.
const QString TahomaBold = QStringLiteral("font-family: Tahoma; font-size: 13px; font-weight: bold;");

} // namespace

TStokAnaliz::TStokAnaliz(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("StokAnaliz"));
    setWindowTitle(QStringLiteral("Ürünle İlgili Geçmiş Hareketlerim"));
    // Fixed border, no title-bar buttons: the title strip is drawn here (window managers add buttons to any
    // frame they draw).
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(951 + 2, 407 + CaptionBar::Height + 2);

    auto* layout = new QVBoxLayout();
    CaptionBar::install(this, layout);
    // A hidden label that only stores the caller tag between open() and FormShow.
    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("sourceTag"));
    m_source->hide();

    m_group = new QGroupBox;
    m_group->setObjectName(QStringLiteral("productGroup"));
    m_group->setStyleSheet(QStringLiteral("QGroupBox#productGroup { %1 }").arg(TahomaBold));
    auto* groupLayout = new QVBoxLayout(m_group);
    m_grid = new DataGrid;
    // The lines in the ERP's own small Tahoma (the group's style sheet font would reach them otherwise).
    QFont gridFont(QStringLiteral("Tahoma"));
    gridFont.setPixelSize(11);
    for (QWidget* w : {static_cast<QWidget*>(m_grid), static_cast<QWidget*>(m_grid->view()),
                       static_cast<QWidget*>(m_grid->view()->horizontalHeader()), m_grid->footer()})
        w->setFont(gridFont);
    for (const Column& c : Columns) {
        GridColumn& col = m_grid->addColumn(QString::fromUtf16(c.field), QString::fromUtf16(c.caption), c.kind);
        col.width = c.width;
        col.displayPattern = QString::fromUtf16(c.pattern);
    }
    // Column 1 is FISTAR. Column 4, MIKTAR, is summed in the footer with the same unit pattern as
    // its cells.
    m_grid->column(1).dateFormat = QStringLiteral("dd.MM.yyyy");
    GridColumn& quantity = m_grid->column(4);
    quantity.summary = GridColumn::Summary::Sum;
    quantity.summaryPattern = QStringLiteral("##.## Adet");
    // Columns 6 to 10 are the five discounts, and none of them offers a value list. Columns 8 to
    // 10 are also hidden and kept out of the column chooser, which leaves İsk.1 and İsk.2 visible.
    for (int discount = 6; discount <= 10; ++discount) {
        m_grid->column(discount).valueList = false;
        if (discount >= 8) {
            m_grid->column(discount).visible = false;
            m_grid->column(discount).offeredInChooser = false;
        }
    }
    m_grid->columnsChanged();
    m_grid->setFooterVisible(true);
    m_grid->setDeletingAllowed(false);
    // Left unbound when there is no data module.
    m_grid->setDataSource(DM ? DM->StokAnalizDs : nullptr);
    groupLayout->addWidget(m_grid);
    layout->addWidget(m_group, 1);

    auto* bottom = new QHBoxLayout;
    m_note = new QLabel(QStringLiteral(
        "Bu analiz sadece satın alma işlemi tamamlanmış olan faturalanmış ürün geçmişinizi görüntüler."));
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(TahomaBold));
    m_note->setWordWrap(true);
    bottom->addWidget(m_note, 1);
    m_reorder = new QPushButton(QStringLiteral("Tekrar Sipariş"));
    m_reorder->setObjectName(QStringLiteral("reorderButton"));
    m_reorder->setToolTip(QStringLiteral("Seçili satırdaki ürünü aynı miktarla sepete ekler"));
    m_reorder->setMinimumSize(110, 30);
    bottom->addWidget(m_reorder);
    m_close = new QPushButton(QStringLiteral("Kapat"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setMinimumSize(90, 30);
    bottom->addWidget(m_close);
    layout->addLayout(bottom);
    ErrorBox::connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    ErrorBox::connect(m_reorder, &QPushButton::clicked, this, &TStokAnaliz::TekrarSiparisClick);
}

void TStokAnaliz::open(const QString& tag)
{
    // No instance exists, so there is nothing to show.
    if (!StokAnaliz)
        return;
    // When the tag is known but its window has no current row, the dialog does not open. An
    // unknown tag still opens it, and the previous product stays.
    if (callerOf(tag) && !WindowRegistry::sourceRow(tag))
        return; // the caller's grid has no row: no product to show
    // Stored on the instance for FormShow to read back.
    StokAnaliz->setSourceTag(tag);
    showModal();
}

void TStokAnaliz::setSourceTag(const QString& tag)
{
    m_source->setText(tag);
}

QString TStokAnaliz::sourceTag() const
{
    return m_source->text();
}

void TStokAnaliz::showEvent(QShowEvent* event)
{
    // On every show, the window system's too: the width may have changed.
    fitNameColumn();
    GlobalWindow::showEvent(event);
}

void TStokAnaliz::fitNameColumn()
{
    // The columns keep their widths; the product name gives up what the window lacks for them all.
    int others = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (c != NameColumn && m_grid->column(c).visible)
            others += m_grid->column(c).width;
    const int available = m_grid->view()->viewport()->width();
    // A zero-width viewport, before any layout, leaves every width unchanged.
    if (available > 0) {
        // For example, a 1000-pixel viewport gives 1000 - 767 = 233. At 1200 pixels the width is
        // capped at 349, and at 800 pixels it is raised to 120.
        m_grid->column(NameColumn).width = qBound(120, available - others, 349);
        m_grid->columnsChanged();
    }
}

void TStokAnaliz::FormShow()
{
    // Any other tag leaves the previous showing's product.
    if (const Caller* caller = callerOf(sourceTag()))
        if (DataSet* row = WindowRegistry::sourceRow(sourceTag()))
            m_productId = row->fieldByName(QString::fromUtf16(caller->idField)).value();
    // The history is opened with the id held now, which may be from an earlier showing.
    PurchaseHistory::open(m_productId);
    m_group->setTitle(PurchaseHistory::productName());
    // Nothing bought: nothing to order again.
    m_reorder->setEnabled(DM->StokAnaliz->recordCount() > 0);
}

void TStokAnaliz::TekrarSiparisClick()
{
    // A negative row means no history line is focused; a null id means no product was ever found.
    const int row = m_grid->currentDataRow();
    if (m_productId.isNull() || row < 0)
        return;
    DataSet* history = DM->StokAnaliz;
    // The line text is the code and the name joined by " - ". For example, code A12 and name Vida
    // give "A12 - Vida".
    const QString text = history->value(row, history->fieldIndex(QStringLiteral("KOD"))).toString()
                         + QStringLiteral(" - ")
                         + history->value(row, history->fieldIndex(QStringLiteral("ADI"))).toString();
    // A single line with the shown product's id, that text and the quantity bought on the invoice,
    // so the same amount goes to the basket.
    Reorder::run({Reorder::Line{m_productId, text,
                                history->value(row, history->fieldIndex(QStringLiteral("MIKTAR"))).toDouble()}});
}
