// Quick order from a list: reading pasted text, CSV and XLSX files; looking every line up with the dealer's
// code search; adding the lines found through the basket's rules, with existing lines and a cancel half-way.
#include "orders/QuickOrder.h"
#include "bench/WanEngine.h"
#include "data/TDM.h"
#include "erp/EmbeddedEngine.h"
#include "erp/EmbeddedFaults.h"
#include "erp/SearchKeyIndex.h"
#include "orders/QuickOrderList.h"
#include "platform/Failure.h"
#include "report/ExportProgress.h"
#include "tests/orders/OrderFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

using Status = QuickOrder::Status;

// Records the progress and cancels at the update that would report `cancelAt` or more done.
class ScriptedProgress : public ExportProgress
{
public:
    void start(const QString&, int maximum) override { maxima.push_back(maximum); }
    bool update(int value) override
    {
        updates.push_back(value);
        return cancelAt < 0 || value < cancelAt;
    }
    void finish() override { ++finishes; }
    int cancelAt = -1;
    std::vector<int> maxima;
    std::vector<int> updates;
    int finishes = 0;
};

class QuickOrderTest : public ::testing::Test, protected OrderFixture
{
protected:
    void SetUp() override
    {
        // Codes of every shape the lists bring: separators, Turkish letters, OEM and second codes, one code
        // shared by two products' OEM numbers.
        setCodes(1, QStringLiteral("ABC-100"), QStringLiteral("OEM.77/1"), QStringLiteral("İKİ-5"));
        setCodes(2, QStringLiteral("ŞİŞ.200"), QString(), QString());
        setCodes(4, QStringLiteral("PF-4"), QStringLiteral("ORTAK-9"), QString());
        setCodes(5, QStringLiteral("MY-5"), QStringLiteral("ORTAK 9"), QString());
        setCodes(6, QStringLiteral("12345"), QString(), QString());
    }
    void setCodes(int id, const QString& kod, const QString& oem, const QString& second)
    {
        erp.db().execute(QStringLiteral("UPDATE STOK SET KOD=?, OZELALAN1=?, OZELALAN6=? WHERE ID=?"),
                         {kod, oem, second, id});
    }
    QString code(int id) { return erp.scalar(QStringLiteral("SELECT KOD FROM STOK WHERE ID=?"), {id}).toString(); }
    QVariant basketQuantity(int id)
    {
        return erp.scalar(QStringLiteral("SELECT MIKTAR FROM KRV_BASKET WHERE CARIID=? AND STOKID=?"),
                          {dealerId(), id});
    }
    int basketLines()
    {
        return countOf(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET WHERE CARIID=?"), {dealerId()});
    }
    static qint64 productOf(const QuickOrder::Line& line)
    {
        return line.product() ? line.product()->source.productId.toLongLong() : -1;
    }

    ScriptedDialogs dialogs;
    ScriptedProgress progress;
    QTemporaryDir dir;
};

TEST_F(QuickOrderTest, PastedLinesAreReadAndLookedUpAsTheSearchDoes)
{
    struct Case {
        const char* text;
        Status status;
        qint64 product; // -1: none chosen
        double quantity;
    };
    const Case cases[] = {
        {"ABC-100\t3", Status::Found, 1, 3},
        {"abc.100;2", Status::Found, 1, 2},        // separators and case ignored
        {"oem 77/1, 4", Status::Found, 1, 4},      // the OEM number, first comma separates
        {"iki-5 7", Status::Found, 1, 7},          // the second code, dotless/dotted I as one letter
        {"şiş200", Status::Found, 2, 1},           // a code alone means 1; Turkish letters
        {"ŞIŞ 200 5", Status::Found, 2, 5},        // blanks inside the code, the last number is the quantity
        {"ABC-100;1.000", Status::Found, 1, 1000}, // Turkish thousands point
        {"ABC-100\t2,5", Status::Found, 1, 2.5},   // Turkish decimal comma
        {"ABC-100\t1.234,5", Status::Found, 1, 1234.5},
        {"ortak9 2", Status::Ambiguous, -1, 2}, // two products' OEM numbers
        {"YOK-999 1", Status::NotFound, -1, 1},
        {"FB00 1", Status::NotFound, -1, 1}, // a part of a code is not the code
        {"ABC-100\t0", Status::BadQuantity, 1, 0},
        {"ABC-100;-2", Status::BadQuantity, 1, 0},
        {"ABC-100;iki", Status::BadQuantity, 1, 0},
        {"ABC-100;1.2.3", Status::BadQuantity, 1, 0},
        {"12345\t2", Status::Found, 6, 2},
    };
    QStringList text;
    for (const Case& c : cases)
        text << QString::fromUtf8(c.text);
    const QList<QuickOrderLine> lines =
        QuickOrderList::fromText(text.join(QStringLiteral("\r\n")) + QStringLiteral("\n\n"));
    ASSERT_EQ(lines.size(), std::size(cases));

    QuickOrder order;
    ASSERT_TRUE(order.resolve(lines, progress));
    ASSERT_EQ(order.lines().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QuickOrder::Line& line = order.lines()[int(i)];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(line.input.text, QString::fromUtf8(c.text));
        EXPECT_EQ(QuickOrder::statusText(line.status), QuickOrder::statusText(c.status));
        EXPECT_EQ(productOf(line), c.product);
        if (c.status != Status::BadQuantity) {
            EXPECT_DOUBLE_EQ(line.input.quantity, c.quantity);
        }
    }
    const QuickOrder::Line& shared = order.lines()[9];
    ASSERT_EQ(shared.products.size(), 2);
    EXPECT_EQ(order.count(Status::Found), 10);
    EXPECT_EQ(order.count(Status::Ambiguous), 1);
    EXPECT_EQ(order.count(Status::NotFound), 2);
    EXPECT_EQ(order.count(Status::BadQuantity), 4);

    // The dealer's pick makes the shared code addable.
    EXPECT_FALSE(shared.addable());
    order.choose(9, 1);
    EXPECT_TRUE(order.lines()[9].addable());
    EXPECT_EQ(order.addableCount(), 11);

    // The row shows the dealer's net price as the search gives it.
    const QuickOrder::Product* p = order.lines()[0].product();
    EXPECT_EQ(p->code, QStringLiteral("ABC-100"));
    EXPECT_FALSE(p->name.isEmpty());
    EXPECT_FALSE(p->netPrice.isNull());
    EXPECT_FALSE(p->stock.isEmpty());
}

TEST_F(QuickOrderTest, CodeKeyIsTheSearchKey)
{
    for (const char* text : {"34-A.12/5", "şiş ığdır", "İKİ-5", "iki.5", "Çöğü/ÖŞ", "a\tb"})
        EXPECT_EQ(QuickOrder::codeKey(QString::fromUtf8(text)), erp::searchKey(QString::fromUtf8(text))) << text;
}

TEST_F(QuickOrderTest, HeadersAreRecognisedAndNameTheirColumns)
{
    const QList<QuickOrderLine> lines =
        QuickOrderList::fromText(QStringLiteral("Açıklama\tMiktar\tÜrün Kodu\nfren\t4\tABC-100\n"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].code, QStringLiteral("ABC-100"));
    EXPECT_DOUBLE_EQ(lines[0].quantity, 4);

    // A first line with a code is no header.
    EXPECT_EQ(QuickOrderList::fromText(QStringLiteral("ABC-100\t4\nŞİŞ.200\t1")).size(), 2);
    EXPECT_TRUE(QuickOrderList::fromText(QStringLiteral("  \n\t\n")).isEmpty());
}

TEST_F(QuickOrderTest, OddInputNeitherCrashesNorHangs)
{
    // 10,000 lines, most of them one code repeated: each code is searched once.
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += (i % 2 ? QStringLiteral("ABC-100\t1\n") : QStringLiteral("YOK-%1;2\n").arg(i % 50));
    text += QString(200, u'X') + QStringLiteral("\t1\n");
    QuickOrder order;
    ASSERT_TRUE(order.resolve(QuickOrderList::fromText(text), progress));
    EXPECT_EQ(order.lines().size(), 10001);
    EXPECT_EQ(progress.maxima.back(), 26); // ABC100 and YOK-0 .. YOK-48 (even numbers); the long code not searched
    EXPECT_EQ(order.count(Status::Found), 5000);
    EXPECT_EQ(order.lines().last().status, Status::NotFound);
}

TEST_F(QuickOrderTest, CsvFilesAreReadWithTheirDelimiterQuotesAndCodePage)
{
    const QString utf8 = dir.filePath(QStringLiteral("liste.csv"));
    QFile f(utf8);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF"
            "Stok Kodu;Ad;Adet\r\n"
            "ABC-100;\"Fren; ön\";3\r\n"
            "\"ŞİŞ.200\";x;\"1.000\"\r\n"
            ";;\r\n"
            "ortak9;y;0\r\n");
    f.close();
    QList<QuickOrderLine> lines = QuickOrderList::fromFile(utf8);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].code, QStringLiteral("ABC-100"));
    EXPECT_DOUBLE_EQ(lines[0].quantity, 3);
    EXPECT_EQ(lines[1].code, QStringLiteral("ŞİŞ.200"));
    EXPECT_DOUBLE_EQ(lines[1].quantity, 1000);
    EXPECT_FALSE(lines[2].quantityValid);

    // Saved by a spreadsheet on Turkish Windows, with commas.
    const QString cp = dir.filePath(QStringLiteral("liste1254.csv"));
    QFile g(cp);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("\xDE\xDD\xDE.200,2\nABC-100,1\n"); // "ŞİŞ" is DE DD DE in code page 1254
    g.close();
    lines = QuickOrderList::fromFile(cp);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].code, QStringLiteral("ŞİŞ.200"));

    // A binary file is refused with a message, not read as a list.
    const QString binary = dir.filePath(QStringLiteral("program.csv"));
    QFile b(binary);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write(QByteArray("MZ\x90\x00\x03\x00\x00\x00\x04", 9).repeated(1000));
    b.close();
    try {
        QuickOrderList::fromFile(binary);
        FAIL() << "a binary file was read";
    } catch (const Failure& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("metin (CSV) dosyası değil"))) << e.text().toStdString();
    }
}

// A workbook as a spreadsheet program writes it: shared strings, or inline strings with constant memory.
QString writeWorkbook(const QString& path, bool constantMemory)
{
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    lxw_worksheet* first = workbook_add_worksheet(book, "Sipariş");
    lxw_worksheet* second = workbook_add_worksheet(book, "Başka");
    worksheet_write_string(first, 0, 0, "Parça No", nullptr);
    worksheet_write_string(first, 0, 1, "Miktar", nullptr);
    worksheet_write_string(first, 1, 0, "ABC-100", nullptr);
    worksheet_write_number(first, 1, 1, 2, nullptr);
    worksheet_write_string(first, 2, 0, "şiş 200", nullptr);
    worksheet_write_number(first, 2, 1, 1.5, nullptr);
    worksheet_write_number(first, 4, 0, 12345, nullptr); // a code typed as a number; a blank row before it
    worksheet_write_string(second, 0, 0, "YOK-1", nullptr);
    workbook_close(book);
    return path;
}

TEST_F(QuickOrderTest, WorkbooksAreReadFromTheirFirstSheet)
{
    for (bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        const QString path =
            writeWorkbook(dir.filePath(QStringLiteral("liste%1.xlsx").arg(int(constantMemory))), constantMemory);
        const QList<QuickOrderLine> lines = QuickOrderList::fromFile(path);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0].code, QStringLiteral("ABC-100"));
        EXPECT_DOUBLE_EQ(lines[0].quantity, 2);
        EXPECT_EQ(lines[1].code, QStringLiteral("şiş 200"));
        EXPECT_DOUBLE_EQ(lines[1].quantity, 1.5); // a number cell is no Turkish thousands
        EXPECT_EQ(lines[2].code, QStringLiteral("12345"));
        EXPECT_DOUBLE_EQ(lines[2].quantity, 1);

        QuickOrder order;
        ASSERT_TRUE(order.resolve(lines, progress));
        EXPECT_EQ(order.count(Status::Found), 3);
    }

    // Not a workbook: a message naming the file.
    const QString fake = dir.filePath(QStringLiteral("bozuk.xlsx"));
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not really");
    f.close();
    try {
        QuickOrderList::fromFile(fake);
        FAIL() << "a broken workbook was read";
    } catch (const Failure& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("bozuk.xlsx okunamadı"))) << e.text().toStdString();
    }
}

// The workbook a dealer saves from a filtered order sheet: another sheet first, the order sheet active, a title
// row, a hidden row, a filtered-out row and codes kept as numbers shown with leading zeros.
QString writeOrderSheet(const QString& path)
{
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* other = workbook_add_worksheet(book, "Notlar");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sipariş");
    worksheet_write_string(other, 0, 0, "YOK-1", nullptr);
    lxw_format* five = workbook_add_format(book);
    format_set_num_format(five, "00000");
    lxw_format* ten = workbook_add_format(book);
    format_set_num_format(ten, "0000000000");
    lxw_row_col_options hidden{};
    hidden.hidden = 1;
    worksheet_write_string(sheet, 0, 0, "Aralık siparişi", nullptr);
    worksheet_write_string(sheet, 1, 0, "Parça No", nullptr);
    worksheet_write_string(sheet, 1, 1, "Miktar", nullptr);
    worksheet_write_string(sheet, 2, 0, "ABC-100", nullptr);
    worksheet_write_number(sheet, 2, 1, 2, nullptr);
    worksheet_write_string(sheet, 3, 0, "ŞİŞ.200", nullptr); // hidden by the dealer
    worksheet_write_number(sheet, 3, 1, 9, nullptr);
    worksheet_set_row_opt(sheet, 3, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_write_number(sheet, 4, 0, 42, five);
    worksheet_write_number(sheet, 4, 1, 3, nullptr);
    worksheet_write_number(sheet, 5, 0, 986494123, ten);
    worksheet_write_number(sheet, 5, 1, 1, nullptr);
    worksheet_write_number(sheet, 6, 0, 12345, nullptr); // left out by the filter on the quantity
    worksheet_write_number(sheet, 6, 1, 5, nullptr);
    worksheet_autofilter(sheet, 1, 0, 6, 1);
    lxw_filter_rule rule{};
    rule.criteria = LXW_FILTER_CRITERIA_LESS_THAN;
    rule.value = 5;
    worksheet_filter_column(sheet, 1, &rule);
    worksheet_set_row_opt(sheet, 6, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_activate(sheet);
    workbook_close(book);
    return path;
}

TEST_F(QuickOrderTest, RealListsAreReadAsTheDealerMeantThem)
{
    // Codes with blanks: a shorter code that is the start of a longer one, and one without its shorter part.
    setCodes(7, QStringLiteral("0 986 494"), QString(), QString());
    setCodes(8, QStringLiteral("0 986 494 123"), QString(), QString());
    setCodes(9, QStringLiteral("1K0 615 301"), QString(), QString());
    setCodes(10, QStringLiteral("00042"), QString(), QString());
    setCodes(11, QStringLiteral("ABC-1003"), QString(), QString());

    enum class Kind { Pasted, Csv, Utf16, Xlsx };
    struct Expect {
        const char* code;
        double quantity;
        Status status;
        qint64 product; // -1: none chosen yet
        bool unusual = false;
    };
    struct Case {
        const char* name;
        Kind kind;
        const char* text;
        std::vector<Expect> lines;
    };
    const Case cases[] = {
        {"codes with blanks and units",
         Kind::Pasted,
         "0 986 494 123\n1K0 615 301\n0 986 494 3\n1K0 615 301 2\nABC-100 5 adet\nŞİŞ.200 2 takım\nABC-100\t5 AD\n"
         "ABC-100 3",
         {{"0 986 494", 123, Status::Ambiguous, -1}, // both readings are codes: the dealer picks
          {"1K0 615 301", 1, Status::Found, 9},      // only the whole line is a code
          {"0 986 494", 3, Status::Found, 7},        // only the part before the number is
          {"1K0 615 301", 2, Status::Found, 9},
          {"ABC-100", 5, Status::Found, 1},
          {"ŞİŞ.200", 2, Status::Found, 2},
          {"ABC-100", 5, Status::Found, 1},
          {"ABC-100", 3, Status::Found, 1}}}, // a code and a small number: not looked up as one code
        {"title above the header, Sıra No is no code",
         Kind::Pasted,
         "Sipariş Listesi 17.12.2026\nSıra No\tParça No\tAçıklama\tMiktar\n1\tABC-100\tFren balatası\t2\n"
         "2\tŞİŞ.200\tYağ filtresi\t4",
         {{"ABC-100", 2, Status::Found, 1}, {"ŞİŞ.200", 4, Status::Found, 2}}},
        {"Sipariş No and Not are no codes",
         Kind::Csv,
         "Sipariş No;Not;Stok Kodu;Adet\nS-1;acil;ABC-100;3\nS-1;;ŞİŞ.200;1.000\n",
         {{"ABC-100", 3, Status::Found, 1}, {"ŞİŞ.200", 1000, Status::Found, 2, true}}},
        {"description | code | quantity",
         Kind::Pasted,
         "Fren balatası ön\tABC-100\t2\nYağ filtresi\tŞİŞ.200\t4",
         {{"ABC-100", 2, Status::Found, 1}, {"ŞİŞ.200", 4, Status::Found, 2}}},
        {"quantity | code",
         Kind::Pasted,
         "3\tABC-100\n1\tŞİŞ.200",
         {{"ABC-100", 3, Status::Found, 1}, {"ŞİŞ.200", 1, Status::Found, 2}}},
        {"code | description | quantity, numeric codes",
         Kind::Pasted,
         "ABC-100\tFren balatası\t2\n12345\tAmortisör\t6",
         {{"ABC-100", 2, Status::Found, 1}, {"12345", 6, Status::Found, 6}}},
        {"comma line pasted", Kind::Pasted, "ABC-100,2,5", {{"ABC-100", 2, Status::Found, 1}}},
        {"comma line in a file", Kind::Csv, "ABC-100,2,5\n", {{"ABC-100", 2, Status::Found, 1}}},
        {"a price in the quantity column",
         Kind::Pasted,
         "ABC-100;12,50\nŞİŞ.200;2,5",
         {{"ABC-100", 12.5, Status::Found, 1, true}, {"ŞİŞ.200", 2.5, Status::Found, 2}}},
        {"Unicode text",
         Kind::Utf16,
         "Stok Kodu\tMiktar\r\nŞİŞ.200\t7\r\nYOK-1\t1\r\n",
         {{"ŞİŞ.200", 7, Status::Found, 2}, {"YOK-1", 1, Status::NotFound, -1}}},
        {"workbook",
         Kind::Xlsx,
         "",
         {{"ABC-100", 2, Status::Found, 1}, {"00042", 3, Status::Found, 10}, {"0986494123", 1, Status::Found, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        QuickOrderList::List list;
        const QString path = dir.filePath(QStringLiteral("liste%1").arg(int(&c - cases)));
        if (c.kind == Kind::Pasted) {
            list = QuickOrderList::readText(text);
        } else if (c.kind == Kind::Xlsx) {
            list = QuickOrderList::readFile(writeOrderSheet(path + QStringLiteral(".xlsx")));
            EXPECT_EQ(list.hiddenRows, 2);
        } else {
            QFile f(path + QStringLiteral(".txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (c.kind == Kind::Utf16) {
                f.write("\xFF\xFE");
                f.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            } else {
                f.write(text.toUtf8());
            }
            f.close();
            list = QuickOrderList::readFile(f.fileName());
        }
        QuickOrder order;
        ASSERT_TRUE(order.resolve(list, progress));
        ASSERT_EQ(order.lines().size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const Expect& e = c.lines[i];
            const QuickOrder::Line& line = order.lines()[int(i)];
            SCOPED_TRACE(line.input.text.toStdString());
            EXPECT_EQ(line.input.code, QString::fromUtf8(e.code));
            EXPECT_DOUBLE_EQ(line.quantity(), e.quantity);
            EXPECT_EQ(QuickOrder::statusText(line.status), QuickOrder::statusText(e.status));
            EXPECT_EQ(productOf(line), e.product);
            EXPECT_EQ(line.unusualQuantity(), e.unusual);
        }
    }
}

TEST_F(QuickOrderTest, ALineReadTwoWaysIsThePickOfTheDealerAndStaysPicked)
{
    setCodes(7, QStringLiteral("0 986 494"), QString(), QString());
    setCodes(8, QStringLiteral("0 986 494 123"), QString(), QString());
    const QString list = QStringLiteral("0 986 494 123\nortak9\t2");
    QuickOrder order;
    ASSERT_TRUE(order.resolve(QuickOrderList::readText(list), progress));
    const QuickOrder::Line& twoWays = order.lines()[0];
    ASSERT_EQ(twoWays.products.size(), 2);
    EXPECT_FALSE(twoWays.addable());
    for (int p = 0; p < 2; ++p) {
        order.choose(0, p);
        const QuickOrder::Line& line = order.lines()[0];
        // The shorter code takes the number as its quantity; the whole line is the code, once.
        EXPECT_DOUBLE_EQ(line.quantity(), productOf(line) == 7 ? 123 : 1);
    }
    order.choose(1, 1);
    const qint64 shared = productOf(order.lines()[1]);
    // Checked again, as after an edit of another line: the picks stay.
    ASSERT_TRUE(order.resolve(QuickOrderList::readText(list + QStringLiteral("\nABC-100 1")), progress));
    EXPECT_EQ(productOf(order.lines()[0]), 8);
    EXPECT_DOUBLE_EQ(order.lines()[0].quantity(), 1);
    EXPECT_EQ(productOf(order.lines()[1]), shared);
    EXPECT_EQ(order.addableCount(), 3);
}

TEST_F(QuickOrderTest, TypedQuantitiesAndRepeatsAreTheDealersCall)
{
    QuickOrder order;
    const QString list = QStringLiteral("ABC-100\t2\nabc100\t1\nŞİŞ.200\t0");
    ASSERT_TRUE(order.resolve(QuickOrderList::readText(list), progress));
    EXPECT_TRUE(order.lines()[0].duplicate);
    EXPECT_TRUE(order.lines()[1].duplicate);
    EXPECT_EQ(order.lines()[2].status, Status::BadQuantity);

    // A quantity typed in the preview is read as a pasted one, and kept when the list is checked again.
    EXPECT_FALSE(order.setQuantity(2, QStringLiteral("iki")));
    EXPECT_TRUE(order.setQuantity(2, QStringLiteral("1.500")));
    EXPECT_EQ(order.lines()[2].status, Status::Found);
    EXPECT_TRUE(order.lines()[2].unusualQuantity());
    EXPECT_TRUE(order.setQuantity(2, QStringLiteral("4 adet")));
    ASSERT_TRUE(order.resolve(QuickOrderList::readText(list), progress));
    EXPECT_DOUBLE_EQ(order.lines()[2].quantity(), 4);
    EXPECT_EQ(order.addableCount(), 3);

    // Not summed: the first line of the repeated product goes in, the other stays with a note.
    dialogs.questionAnswers = {false};
    const QuickOrder::Outcome outcome = order.addToBasket(progress);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Listede 1 satır, önceki bir satırla aynı ürün.")));
    EXPECT_EQ(outcome.repeated, 1);
    EXPECT_EQ(basketQuantity(1).toDouble(), 2);
    EXPECT_EQ(basketQuantity(2).toDouble(), 4);
    ASSERT_EQ(order.lines().size(), 1);
    EXPECT_EQ(order.lines()[0].input.text, QStringLiteral("abc100\t1"));
    EXPECT_EQ(order.lines()[0].note, QStringLiteral("Listede tekrar ediyor, eklenmedi."));
    EXPECT_FALSE(order.lines()[0].duplicate); // alone now
}

TEST_F(QuickOrderTest, AddingRaisesExistingLinesAfterOneQuestion)
{
    putLine(1, 5, 100, 0);
    putLine(3, 2, 100, 0);
    const QString list = QStringLiteral("ABC-100 3\n%1 1\nşiş200 2\nşiş200 1\nYOK-1 1").arg(code(3));
    for (bool raise : {true, false}) {
        SCOPED_TRACE(raise ? "raised" : "kept");
        erp.db().execute(QStringLiteral("UPDATE KRV_BASKET SET MIKTAR=CASE STOKID WHEN 1 THEN 5 ELSE 2 END "
                                        "WHERE CARIID=?"),
                         {dealerId()});
        erp.db().execute(QStringLiteral("DELETE FROM KRV_BASKET WHERE CARIID=? AND STOKID=2"), {dealerId()});
        dialogs.shown.clear();
        dialogs.questionAnswers = {true, raise}; // the repeated şiş200 summed; the basket's lines raised or not

        QuickOrder order;
        ASSERT_TRUE(order.resolve(QuickOrderList::fromText(list), progress));
        const QuickOrder::Outcome outcome = order.addToBasket(progress);

        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("Listedeki 2 ürün sepetinizde zaten var. Miktarları "
                                                        "arttırılsın mı?"));
        EXPECT_EQ(basketQuantity(1).toDouble(), raise ? 8 : 5);
        EXPECT_EQ(basketQuantity(3).toDouble(), raise ? 3 : 2);
        // Named twice in the list but not in the basket before: summed as the dealer agreed.
        EXPECT_EQ(basketQuantity(2).toDouble(), 3);
        EXPECT_EQ(basketLines(), 3);
        EXPECT_EQ(outcome.added, 1);
        EXPECT_EQ(outcome.raised, raise ? 3 : 1);
        EXPECT_EQ(outcome.kept, raise ? 0 : 2);
        // What was not added stays, as it was given.
        EXPECT_EQ(order.remainingText(),
                  raise ? QStringLiteral("YOK-1 1") : QStringLiteral("ABC-100 3\n%1 1\nYOK-1 1").arg(code(3)));
        if (!raise) {
            EXPECT_EQ(order.lines()[0].note, QStringLiteral("Sepette mevcut, miktarı arttırılmadı."));
        }
    }
    // The basket window's listing shows the lines.
    EXPECT_EQ(dm.BasketGet->recordCount(), 3);
}

TEST_F(QuickOrderTest, NewLinesCarryThePricesOfASingleAdd)
{
    QuickOrder order;
    ASSERT_TRUE(order.resolve(QuickOrderList::fromText(QStringLiteral("ABC-100\t2")), progress));
    const QuickOrder::Product product = *order.lines()[0].product();
    order.addToBasket(progress);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    const ResultSet r = erp.db().query(QStringLiteral("SELECT MIKTAR, FIYAT, ISKONTOLUFIYAT, ONAY FROM KRV_BASKET "
                                                      "WHERE CARIID=? AND STOKID=1"),
                                       {dealerId()});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 2);
    EXPECT_DOUBLE_EQ(r.at(0, 1).toDouble(), product.source.DOVIZLITL.toDouble());
    EXPECT_DOUBLE_EQ(r.at(0, 2).toDouble(), product.netPrice.toDouble());
    EXPECT_EQ(r.at(0, 3).toInt(), 1);
}

TEST_F(QuickOrderTest, CancelHalfWayKeepsWhatWasAddedAndTheRestListed)
{
    QStringList list;
    for (int id = 1; id <= 25; ++id)
        list << QStringLiteral("%1\t%2").arg(code(id)).arg(id);
    QuickOrder order;
    ASSERT_TRUE(order.resolve(QuickOrderList::fromText(list.join(u'\n')), progress));
    ASSERT_EQ(order.addableCount(), 25);
    progress.cancelAt = 10;
    const QuickOrder::Outcome outcome = order.addToBasket(progress);

    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.added + outcome.noPrice, 10);
    EXPECT_EQ(basketLines(), outcome.added);
    EXPECT_EQ(progress.finishes, 2); // the look-up's and the adding's progress both closed
    // The lines added leave the list; each line listed is not in the basket, and the basket holds exactly the
    // quantities of the lines that left.
    EXPECT_EQ(order.lines().size(), 25 - outcome.added);
    for (const QuickOrder::Line& line : order.lines())
        EXPECT_TRUE(basketQuantity(int(productOf(line))).isNull()) << line.input.text.toStdString();
    const double total =
        erp.scalar(QStringLiteral("SELECT SUM(MIKTAR) FROM KRV_BASKET WHERE CARIID=?"), {dealerId()}).toDouble();
    double expected = 0;
    for (int id = 1; id <= 25; ++id)
        if (!basketQuantity(id).isNull())
            expected += id;
    EXPECT_DOUBLE_EQ(total, expected);
    EXPECT_EQ(order.lines().last().note, QStringLiteral("İptal edildi, eklenmedi."));
}

TEST_F(QuickOrderTest, CancelledLookUpLeavesNothingListed)
{
    progress.cancelAt = 0;
    QuickOrder order;
    EXPECT_FALSE(order.resolve(QuickOrderList::fromText(QStringLiteral("ABC-100 1")), progress));
    EXPECT_TRUE(order.lines().isEmpty());
    EXPECT_EQ(progress.finishes, 1);
}

TEST_F(QuickOrderTest, CodesAreLookedUpInAsFewRequestsAsTheServersParameterLimitAllowsWithACancelBetweenThem)
{
    WanModel countOnly;
    countOnly.wait = false;
    dm.VelmData->openWith(std::make_unique<WanEngine>(EmbeddedEngine::open(erp.path()), countOnly));
    // A search binds two values: 1,000 codes a request stay under the 2,000 bound values of one request.
    struct Case {
        int codes;
        int requests;
        std::vector<int> updates; // the progress before each request, then the end
    };
    const Case cases[] = {{100, 1, {0, 100}}, {1000, 1, {0, 1000}}, {1001, 2, {0, 1000, 1001}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes);
        QStringList list{QStringLiteral("ABC-100\t2")};
        for (int i = 1; i < c.codes; ++i)
            list << QStringLiteral("YOK-%1\t1").arg(i);
        progress.updates.clear();
        WanEngine::traffic() = WanTraffic();
        QuickOrder order;
        ASSERT_TRUE(order.resolve(QuickOrderList::fromText(list.join(u'\n')), progress));
        EXPECT_EQ(WanEngine::traffic().roundTrips, c.requests);
        EXPECT_LE(WanEngine::traffic().largestRequest, 2000);
        EXPECT_EQ(progress.updates, c.updates);
        ASSERT_EQ(order.lines().size(), c.codes);
        EXPECT_EQ(productOf(order.lines()[0]), 1);
        EXPECT_EQ(order.count(Status::NotFound), c.codes - 1);
    }
    // The dealer cancels while the first request runs: the second is not sent.
    QStringList list;
    for (int i = 1; i <= 1001; ++i)
        list << QStringLiteral("YOK-%1\t1").arg(i);
    progress.cancelAt = 1000;
    WanEngine::traffic() = WanTraffic();
    QuickOrder order;
    EXPECT_FALSE(order.resolve(QuickOrderList::fromText(list.join(u'\n')), progress));
    EXPECT_EQ(WanEngine::traffic().roundTrips, 1);
    EXPECT_TRUE(order.lines().isEmpty());
}

// The adds go as one request with their own transaction when they fit in one, else as several requests in a
// transaction of the connection: a failure at any line, or at the commit, leaves the basket as it was and every
// line listed.
TEST_F(QuickOrderTest, AFailureAtAnyAddLeavesTheBasketAsItWasAndTheListAsItWas)
{
    // 320 products with a price: the seeded 40 and copies of them.
    for (int copy = 100; copy <= 700; copy += 100)
        erp.db().script(QStringLiteral("CREATE TEMP TABLE s AS SELECT * FROM STOK WHERE ID<=40;"
                                       "UPDATE s SET ID=ID+%1, KOD=KOD||'-%1';"
                                       "INSERT INTO STOK SELECT * FROM s; DROP TABLE s;"
                                       "CREATE TEMP TABLE f AS SELECT * FROM STK_FIYAT WHERE STOKID<=40;"
                                       "UPDATE f SET ID=ID+100000*%1, STOKID=STOKID+%1;"
                                       "INSERT INTO STK_FIYAT SELECT * FROM f; DROP TABLE f;")
                            .arg(copy));
    const auto product = [](int i) { return 1 + i % 40 + 100 * (i / 40); };
    struct Case {
        int lines;
        QString fault; // a trigger on KRV_BASKET, or the commit
    };
    // 20 lines go in one request, 300 in three (about 100 calls a request).
    const Case cases[] = {
        {20, QStringLiteral("BEFORE INSERT ON KRV_BASKET WHEN NEW.STOKID=%1").arg(product(0))},
        {20, QStringLiteral("BEFORE INSERT ON KRV_BASKET WHEN NEW.STOKID=%1").arg(product(19))},
        {20, QStringLiteral("BEFORE UPDATE ON KRV_BASKET WHEN NEW.STOKID=%1").arg(product(7))},
        {20, QStringLiteral("COMMIT")},
        {300, QStringLiteral("BEFORE INSERT ON KRV_BASKET WHEN NEW.STOKID=%1").arg(product(1))},
        {300, QStringLiteral("BEFORE INSERT ON KRV_BASKET WHEN NEW.STOKID=%1").arg(product(299))},
        {300, QStringLiteral("BEFORE UPDATE ON KRV_BASKET WHEN NEW.STOKID=%1").arg(product(7))},
        {300, QStringLiteral("COMMIT")},
    };
    putLine(product(7), 5, 100, 0); // raised by the list
    const QString before = basketSnapshot();
    WanModel countOnly;
    countOnly.wait = false;
    dm.VelmData->openWith(std::make_unique<WanEngine>(EmbeddedEngine::open(erp.path()), countOnly));
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 lines, %2").arg(c.lines).arg(c.fault).toStdString());
        QStringList list;
        for (int i = 0; i < c.lines; ++i)
            list << QStringLiteral("%1\t%2").arg(code(product(i))).arg(1 + i % 3);
        QuickOrder order;
        ASSERT_TRUE(order.resolve(QuickOrderList::fromText(list.join(u'\n')), progress));
        ASSERT_EQ(order.addableCount(), c.lines);
        const bool commit = c.fault == QStringLiteral("COMMIT");
        if (commit)
            EmbeddedFaults::failStatement(QStringLiteral("COMMIT"), QStringLiteral("arıza"));
        else
            erp.db().script(
                QStringLiteral("CREATE TRIGGER fault %1 BEGIN SELECT RAISE(ABORT, 'arıza'); END").arg(c.fault));
        dialogs.questionAnswers = {true}; // raise the line in the basket
        EXPECT_THROW(order.addToBasket(progress), DatabaseError);
        EXPECT_EQ(EmbeddedFaults::pendingFailures(), 0);
        EmbeddedFaults::restore();
        if (!commit)
            erp.db().script(QStringLiteral("DROP TRIGGER fault"));
        EXPECT_EQ(basketSnapshot(), before);
        EXPECT_EQ(order.lines().size(), c.lines);
        EXPECT_EQ(order.addableCount(), c.lines);
    }
    // Once the database takes them, every line goes in and leaves the list.
    QStringList list;
    for (int i = 0; i < 300; ++i)
        list << QStringLiteral("%1\t%2").arg(code(product(i))).arg(1 + i % 3);
    QuickOrder order;
    ASSERT_TRUE(order.resolve(QuickOrderList::fromText(list.join(u'\n')), progress));
    dialogs.questionAnswers = {true};
    WanEngine::traffic() = WanTraffic();
    const QuickOrder::Outcome outcome = order.addToBasket(progress);
    // The basket's quantities, then BEGIN, the three requests of calls (the last with the listing) and COMMIT.
    EXPECT_EQ(WanEngine::traffic().roundTrips, 6);
    EXPECT_LE(WanEngine::traffic().largestRequest, 2000);
    EXPECT_EQ(outcome.added, 299);
    EXPECT_EQ(outcome.raised, 1);
    EXPECT_EQ(basketLines(), 300);
    EXPECT_EQ(basketQuantity(product(7)).toDouble(), 5 + 1 + 7 % 3);
    EXPECT_EQ(basketQuantity(product(299)).toDouble(), 1 + 299 % 3);
    EXPECT_TRUE(order.lines().isEmpty());
    EXPECT_EQ(dm.BasketGet->recordCount(), 300) << "the basket window lists what was added";
}

} // namespace
