/*
 * Builds the modal invoice-lines dialog: a grid inside a group box, with columns taken from a
 * fixed table of field, caption, kind and two formatting flags. The constructor turns each table
 * row into a grid column, and setLines then binds a data source and refits the widths, so it is
 * called on a built dialog.
 */
#include "account/TFatDetay.h"

#include "grid/DataGrid.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// One grid column. The money flag picks the two-decimal pattern, a Number column without it gets
// the quantity pattern, and a Text column gets none; summed adds a footer sum.
struct Column {
    const char16_t* field;
    const char16_t* caption;
    GridColumn::Kind kind;
    bool money;
    bool summed;
};
constexpr Column Columns[] = {
    {u"URUNKOD", u"Ürün Kodu", GridColumn::Kind::Text, false, false},
    {u"URUNADI", u"Ürün Adı", GridColumn::Kind::Text, false, false},
    {u"HAR_MIKTAR_1", u"Miktar", GridColumn::Kind::Number, false, false},
    {u"HAR_BIRIM_1", u"Birim", GridColumn::Kind::Text, false, false},
    {u"HAR_FIYAT", u"Birim Fiyat", GridColumn::Kind::Number, true, false},
    {u"HAR_TUTAR", u"Tutar", GridColumn::Kind::Number, true, true},
    {u"HAR_ISKONTOLAR_TOPLAMI", u"İsk.", GridColumn::Kind::Number, true, true},
    {u"SATIR_GENEL_TOPLAM", u"Net Tutar", GridColumn::Kind::Number, true, true},
};

} // namespace

TFatDetay::TFatDetay(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FatDetay"));
    setWindowTitle(QStringLiteral("Fatura Detayları"));
    setModal(true);
    resize(900, 415);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* group = new QGroupBox(QStringLiteral("Fatura Hareketleri"));
    group->setObjectName(QStringLiteral("linesGroup"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    m_grid = new DataGrid;
    groupLayout->addWidget(m_grid);
    layout->addWidget(group);

    for (const Column& c : Columns) {
        GridColumn& col = m_grid->addColumn(QString::fromUtf16(c.field), QString::fromUtf16(c.caption), c.kind);
        if (c.money)
            col.displayPattern = QStringLiteral("#,##0.00");
        else if (c.kind == GridColumn::Kind::Number)
            col.displayPattern = QStringLiteral("#,##0.##"); // a quantity in its unit
        if (c.summed) {
            col.summary = GridColumn::Summary::Sum;
            col.summaryPattern = QStringLiteral("#,##0.00");
        }
    }
    // Tells the grid about the finished column set once, after the loop, rather than once per
    // added column.
    m_grid->columnsChanged();
    m_grid->setColumnsFillWidth(true);
    // The footer holds the three sums: Tutar, İsk. and Net Tutar.
    m_grid->setFooterVisible(true);
    m_grid->setDeletingAllowed(false);
}

void TFatDetay::setLines(DataSource* lines)
{
    m_grid->setDataSource(lines);
    // Fitting runs after binding so the widths follow the bound rows' contents.
    m_grid->fitColumnsToContents();
}
