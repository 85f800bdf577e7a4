#include "catalogue/SearchColumns.h"
#include "catalogue/TSearchForm.h"
#include "catalogue/UpperCaseEdit.h"
#include "data/TDM.h"
#include "grid/DataGrid.h"
#include "tests/grid/Workbook.h"
#include "tests/support/DealerSession.h"
#include "tests/support/ScriptedDialogs.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <gtest/gtest.h>

namespace {

class PriceListTest : public ::testing::Test, protected DealerSession
{
protected:
    void SetUp() override
    {
        login(0);
        form = std::make_unique<TSearchForm>();
        form->resize(1400, 900);
        form->show();
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TSearchForm> form;
};

TEST_F(PriceListTest, ButtonWritesTheListedResultsWithNetPrices)
{
    form->searchBox()->setText(QStringLiteral("FİLTRESİ"));
    form->textSearch();
    DataGrid* grid = form->grid();
    ASSERT_GT(grid->rowCount(), 3) << dm.TESTARA->recordCount();
    // The dealer narrows the results to one brand and orders them by code, last first.
    const QString brand = grid->cellText(0, SearchColumns::Brand);
    grid->setColumnFilter(SearchColumns::Brand,
                          FilterNode::condition(QStringLiteral("MARKA"), FilterOperator::Equal, {brand}));
    grid->sortByColumn(SearchColumns::Code, Qt::DescendingOrder);
    const int listed = grid->rowCount();
    ASSERT_GT(listed, 0);
    ASSERT_LT(listed, dm.TESTARA->recordCount());

    const QString path = dir.filePath(QStringLiteral("fiyatlar.xlsx"));
    dialogs.fileAnswers.push_back(path);
    form->priceListButton()->click();

    ASSERT_EQ(dialogs.errors(), QStringList());
    ASSERT_FALSE(dialogs.shown.isEmpty());
    EXPECT_EQ(dialogs.shown.first().caption, QStringLiteral("Fiyat Listesi"));
    EXPECT_EQ(dialogs.shown.first().suggested, QStringLiteral("Fiyat Listesi.xlsx"));
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi")});

    const Sheet sheet = readSheet(path);
    EXPECT_EQ(sheet.row(1),
              (QStringList{QStringLiteral("Ürün Kodu"), QStringLiteral("Ürün Adı"), QStringLiteral("Oem No"),
                           QStringLiteral("Oem No 2"), QStringLiteral("Marka"), QStringLiteral("Birim"),
                           QStringLiteral("Liste Fiyatı"), QStringLiteral("Döviz"), QStringLiteral("Liste Fiyatı (TL)"),
                           QStringLiteral("1. İskonto Oranı %"), QStringLiteral("2. İskonto Oranı %"),
                           QStringLiteral("KDV Oranı %"), QStringLiteral("Net Fiyat (KDV Hariç)"),
                           QStringLiteral("Net Fiyat (KDV Dahil)")}));
    EXPECT_FALSE(sheet.has(QStringLiteral("A%1").arg(listed + 2))) << "only the listed rows, no footer";
    DataSet* ds = dm.TESTARA;
    for (int r = 0; r < listed; ++r) {
        const int row = grid->dataRowAt(r);
        const QString line = QString::number(r + 2);
        EXPECT_EQ(sheet.text(u'A' + line), grid->cellText(r, SearchColumns::Code));
        EXPECT_EQ(sheet.text(u'E' + line), brand);
        const double net = ds->value(row, ds->fieldIndex(QStringLiteral("ISKONTOLUSU"))).toDouble();
        const double vat = ds->value(row, ds->fieldIndex(QStringLiteral("ORAN"))).toDouble();
        ASSERT_GT(vat, 0);
        EXPECT_DOUBLE_EQ(sheet.number(u'N' + line), std::round(net * 100) / 100);
        EXPECT_DOUBLE_EQ(sheet.number(u'M' + line), std::round(net / (1 + vat / 100) * 100) / 100);
        EXPECT_DOUBLE_EQ(sheet.number(u'J' + line),
                         ds->value(row, ds->fieldIndex(QStringLiteral("ISKONTO"))).toDouble());
    }
    EXPECT_EQ(sheet.cells.value(QStringLiteral("M2")).numberFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(sheet.cells.value(QStringLiteral("N2")).type, QString());
    // Another reader opens it without repair and reads the prices as numbers (under Turkish settings too).
    const WorkbookReadBack book = readBackWorkbook(path);
    EXPECT_TRUE(book.problems.isEmpty()) << book.problems.join(u'\n').toStdString();
    EXPECT_TRUE(book.numbers.values().contains(sheet.number(QStringLiteral("N2"))));
}

TEST_F(PriceListTest, NothingListedIsRefusedBeforeTheSaveDialog)
{
    form->priceListButton()->click();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Fiyat listesi için önce ürün arayın.")});
    EXPECT_EQ(dialogs.unanswered, 0) << "no save dialog";
}

} // namespace
