/*
 * Builds the open-orders window: a two-level grid of orders and their lines, a strip of report and
 * reorder buttons, and a context menu on the lines. One shared routine defines both levels from
 * constant tables, each with one footer-summed column chosen by index. The grids bind to the data
 * module's order and line sources when the module exists. Showing the form opens the orders, and
 * the handlers pass the current order, or the marked lines, to the report, reorder and note code.
 */
#include "account/TMyOrdersForm.h"

#include "account/OpenOrders.h"
#include "account/OrderNote.h"
#include "account/OrderReport.h"
#include "account/TOrderDetailForm.h"
#include "app/Reorder.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "toolkit/ErrorBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

// The global named by the header's extern and passed to GlobalWindow as a template argument.
TMyOrdersForm* MyOrdersForm = nullptr;

namespace {

// Widths are shares: the columns fill the grid, each keeping room for its caption; the order number
// gets the most of what is left on a small screen.
struct Column {
    const char16_t* field;
    const char16_t* caption;
    GridColumn::Kind kind;
    int width;
    const char16_t* format; // numbers: display pattern; dates: date format
    // True only for the two notes columns, the only cells the dealer types into.
    bool editable;
};

constexpr Column OrderColumns[] = {
    {u"FISNO", u"Fiş No :", GridColumn::Kind::Text, 150, u"", false},
    {u"FISTAR", u"Fiş Tarihi :", GridColumn::Kind::Date, 80, u"dd.MM.yyyy", false},
    {u"FISSAAT", u"Fiş Saati :", GridColumn::Kind::Date, 70, u"HH:mm", false},
    {u"KALEMISKTOPLAM", u"İskonto Toplamı :", GridColumn::Kind::Number, 130, u"#,##0.00 TL", false},
    {u"ARATOPLAM", u"Ara Toplam :", GridColumn::Kind::Number, 120, u"#,##0.00 TL", false},
    {u"FISKDVTUTARI", u"Kdv Tutarı :", GridColumn::Kind::Number, 115, u"#,##0.00 TL", false},
    {u"GENELTOPLAM", u"Genel Toplam :", GridColumn::Kind::Number, 125, u"#,##0.00 TL", false},
    {u"NOTLAR", u"Notlar (Ekleyebilirsiniz) :", GridColumn::Kind::Memo, 260, u"", true},
};
// Index into OrderColumns of the footer-summed column: 6 is GENELTOPLAM.
constexpr int OrderTotal = 6;

constexpr Column LineColumns[] = {
    {u"STOKADI", u"Ürün Adı :", GridColumn::Kind::Text, 260, u"", false},
    {u"MIKTAR", u"Miktar :", GridColumn::Kind::Number, 70, u"#,##0.##", false},
    {u"FIYAT", u"Fiyat :", GridColumn::Kind::Number, 110, u"#,##0.00 TL", false},
    {u"KDVORANI", u"Kdv Oranı :", GridColumn::Kind::Number, 80, u"0.##", false},
    {u"TUTAR", u"Tutar :", GridColumn::Kind::Number, 120, u"#,##0.00 TL", false},
    {u"ACIKLAMA", u"Notlar (Ekleyebilirsiniz) :", GridColumn::Kind::Text, 240, u"", true},
};
// Index 4 is TUTAR, the line amount summed in the lines level's footer.
constexpr int LineTotal = 4;

// Sets the fonts, appends the columns of [begin, end) in order, then marks column total as summed.
// total counts from the grid's first column, so it matches the table only when the grid has no
// columns on entry.
void define(DataGrid& grid, const Column* begin, const Column* end, int total)
{
    // The ERP's own small Tahoma, the captions a pixel smaller: every column of an order, notes included,
    // fits a 1024-pixel screen with its whole text.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    // The footer takes the body font too, so the sums match the cells.
    for (QWidget* w : {static_cast<QWidget*>(&grid), static_cast<QWidget*>(grid.view()), grid.footer()})
        w->setFont(font);
    font.setPixelSize(10);
    // Set after the body fonts so that only the header ends up at 10 px.
    grid.view()->horizontalHeader()->setFont(font);
    for (const Column* c = begin; c != end; ++c) {
        GridColumn& col = grid.addColumn(QString::fromUtf16(c->field), QString::fromUtf16(c->caption), c->kind);
        col.width = c->width;
        col.editable = c->editable;
        // Date columns read format as a date format. Every other kind reads it as a display
        // pattern, which is empty for the text and memo columns.
        if (c->kind == GridColumn::Kind::Date)
            col.dateFormat = QString::fromUtf16(c->format);
        else
            col.displayPattern = QString::fromUtf16(c->format);
    }
    // For example, OrderTotal 6 marks GENELTOPLAM, because the columns were appended one by one in
    // table order.
    grid.column(total).summary = GridColumn::Summary::Sum;
    grid.columnsChanged();
    grid.setColumnsFillWidth(true);
    grid.setFooterVisible(true);
    grid.setFilterButtonsVisible(true);
    grid.setIncrementalSearch(true);
    grid.setDeletingAllowed(false);
}

} // namespace

TMyOrdersForm::TMyOrdersForm(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("MyOrdersForm"));
    setWindowTitle(QStringLiteral("Siparişlerim")); // its toolbar button's; names its exports
    setWindowFlags(Qt::FramelessWindowHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* actions = new QGroupBox(QStringLiteral("İşlemler"));
    actions->setObjectName(QStringLiteral("actionsGroup"));
    auto* buttons = new QHBoxLayout(actions);
    m_preview = new QPushButton(QStringLiteral("Rapor Görüntüle"));
    m_preview->setObjectName(QStringLiteral("previewButton"));
    m_pdf = new QPushButton(QStringLiteral("PDF Aktar"));
    m_pdf->setObjectName(QStringLiteral("pdfButton"));
    m_excel = new QPushButton(QStringLiteral("Excel Aktar"));
    m_excel->setObjectName(QStringLiteral("excelButton"));
    m_print = new QPushButton(QStringLiteral("Yazdır"));
    m_print->setObjectName(QStringLiteral("printButton"));
    m_reorder = new QPushButton(QStringLiteral("Tekrar Sipariş"));
    m_reorder->setObjectName(QStringLiteral("reorderButton"));
    m_reorder->setToolTip(QStringLiteral("Seçili siparişin bütün satırlarını sepete ekler"));
    // The same minimum size for all five buttons; the stretch after them keeps the strip
    // left-aligned.
    for (QPushButton* b : {m_preview, m_pdf, m_excel, m_print, m_reorder}) {
        b->setMinimumSize(130, 32);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addWidget(actions);

    auto* orders = new QGroupBox(QStringLiteral("Siparişlerim"));
    orders->setObjectName(QStringLiteral("ordersGroup"));
    auto* ordersLayout = new QVBoxLayout(orders);
    ordersLayout->setContentsMargins(1, 1, 1, 1);
    m_grid = new DataGrid;
    ordersLayout->addWidget(m_grid);
    // Stretch factor 1: the orders group takes all the height the button strip leaves.
    layout->addWidget(orders, 1);
    buildGrid();

    ErrorBox::connect(m_preview, &QPushButton::clicked, this, &TMyOrdersForm::RaporGoruntuleClick);
    ErrorBox::connect(m_pdf, &QPushButton::clicked, this, &TMyOrdersForm::PdfAktarClick);
    ErrorBox::connect(m_excel, &QPushButton::clicked, this, &TMyOrdersForm::ExcelAktarClick);
    ErrorBox::connect(m_print, &QPushButton::clicked, this, &TMyOrdersForm::YazdirClick);
    ErrorBox::connect(m_reorder, &QPushButton::clicked, this, &TMyOrdersForm::TekrarSiparisClick);
}

void TMyOrdersForm::buildGrid()
{
    define(*m_grid, std::begin(OrderColumns), std::end(OrderColumns), OrderTotal);
    // With no data module the grids are still built, only unbound.
    m_grid->setDataSource(DM ? DM->GetSiparisDs : nullptr);
    // The lines level is a second DataGrid under the orders. The same routine gives it its own
    // columns and its own summed column.
    m_lines = m_grid->addDetailLevel(DM ? DM->GetSiparisDTDS : nullptr);
    define(*m_lines, std::begin(LineColumns), std::end(LineColumns), LineTotal);

    // The form owns the menu. Its items appear in the order they are added: the note first, then
    // reorder.
    m_lineMenu = new QMenu(this);
    m_noteAction = m_lineMenu->addAction(QStringLiteral("Açıklama-Not Ekleyin"));
    m_lines->setContextMenu(m_lineMenu);
    ErrorBox::connect(m_noteAction, &QAction::triggered, this, &TMyOrdersForm::AciklamaNotEkleClick);
    m_lineReorder = m_lineMenu->addAction(QStringLiteral("Tekrar Sipariş"));
    ErrorBox::connect(m_lineReorder, &QAction::triggered, this, &TMyOrdersForm::SatirTekrarSiparisClick);
}

void TMyOrdersForm::FormShow()
{
    // Only opens the orders; the grids were already bound in the constructor.
    OpenOrders::open();
}

void TMyOrdersForm::RaporGoruntuleClick()
{
    OrderReport::preview(this);
}

void TMyOrdersForm::PdfAktarClick()
{
    OrderReport::exportPdf();
}

void TMyOrdersForm::ExcelAktarClick()
{
    OrderReport::exportExcel();
}

void TMyOrdersForm::YazdirClick()
{
    OrderReport::print(this);
}

void TMyOrdersForm::TekrarSiparisClick()
{
    // A null order number means there is no current order, so nothing is reordered.
    if (OpenOrders::currentFisno().isNull())
        return;
    // Runs before the lines are read, as in the other two line handlers.
    OrderNote::ensureLinesOpen();
    Reorder::run(OpenOrders::reorderLines());
}

void TMyOrdersForm::SatirTekrarSiparisClick()
{
    OrderNote::ensureLinesOpen();
    // The lines the dealer marked in the line grid; the focused one when none is.
    QList<int> rows;
    // Each selected view row is mapped to its data row. Any -1 that dataRowAt returns is removed
    // on the next line.
    if (QItemSelectionModel* selection = m_lines->view()->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            rows << m_lines->dataRowAt(index.row());
    rows.removeAll(-1);
    // For example, with nothing marked and the cursor on data row 3, rows becomes {3}. With no
    // current row (-1) it stays empty and the method returns.
    if (rows.isEmpty() && m_lines->currentDataRow() >= 0)
        rows << m_lines->currentDataRow();
    if (rows.isEmpty())
        return;
    // Sorted so the lines reach reorderLines in data order, whatever order the selection model
    // listed them in.
    std::sort(rows.begin(), rows.end());
    Reorder::run(OpenOrders::reorderLines(rows));
}

void TMyOrdersForm::AciklamaNotEkleClick()
{
    OrderNote::ensureLinesOpen();
    // The dialog reads and stores the current line's note itself; this handler only opens the
    // lines first.
    TOrderDetailForm::showModal();
}
