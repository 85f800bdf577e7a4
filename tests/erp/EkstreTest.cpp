// PVN_EKSTRE: the statement rows, their order and running balance, on hand-made movements; and on the
// seeded demo history, the same rows as the ERP's own statement query run literally.
#include "erp/Ekstre.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/StoredProc.h"
#include "tests/support/ErpFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One CARI_HAREKET row: `bolum` goes to OWN_BOLUMID, `tip` to FISTIPI, `sube` to SUBEID and `cari`
// to CARIID. An `islemTipi` other than 0 is a credit and lowers the running balance.
struct Move {
    int id;
    const char* date;
    int islemTipi; // 0 debit
    int bolum, tip;
    double amount;
    const char* currency;
    int sube;
    int cari;
};

// Dealer 501 ("D-501", "BİR BAYİ"); dealer 502 is another account.
void arrange(ErpFixture& erpDb, const std::vector<Move>& moves)
{
    // The code and name of 501 are exactly what `call` passes as @CK1/@CA1 and @CK2/@CA2, so only
    // 501's movements can match. Account 502 exists so that movement 11 has a real account.
    erpDb.db().execute(QStringLiteral("INSERT INTO CARI (ID, KOD, ADI) VALUES (501, 'D-501', 'BİR BAYİ'), "
                                      "(502, 'D-502', 'İKİ BAYİ')"));
    // Each move becomes one row dated at midnight, with document number "E-<id>".
    for (const Move& m : moves)
        erpDb.db().execute(
            QStringLiteral("INSERT INTO CARI_HAREKET (ID, CARIID, TARIH, ISLEMTIPI, OWN_BOLUMID, FISTIPI, "
                           "EVRAKNO, TUTAR, DOVIZKODU, SUBEID) VALUES (?,?,?,?,?,?,?,?,?,?)"),
            {m.id, m.cari, QString::fromLatin1(m.date) + QStringLiteral(" 00:00:00"), m.islemTipi, m.bolum, m.tip,
             QStringLiteral("E-%1").arg(m.id), m.amount, QString::fromLatin1(m.currency), m.sube});
}

// Every expected number in the tests below is traced from these rows. Debits add to the balance
// and credits subtract. For example, moves 1, 2 and 3 together give 1000 + 500 + 300 = 1800.
const std::vector<Move> Moves = {
    {1, "2025-01-01", 0, 13100, 10, 1000, "TL", 1, 501},  // opening transfer
    {2, "2025-01-01", 0, 13100, 10, 500, "TL", 1, 501},   // opening transfer
    {3, "2025-02-10", 0, 12700, 20, 300, "TL", 1, 501},   // invoice
    {4, "2025-03-05", 1, 13130, 11, 100, "TL", 1, 501},   // collection
    {5, "2025-03-01", 0, 12700, 20, 200, "TL", 2, 501},   // entered after 4, dated before it
    {6, "2025-03-10", 0, 13050, 360, 999, "TL", 1, 501},  // a kind the statement leaves out
    {7, "2025-03-11", 1, 13130, 11, 50, "TL", 4, 501},    // branch 4
    {8, "2025-03-12", 0, 12700, 20, 70, "TL2", 1, 501},   // the second ledger
    {9, "2025-03-31", 1, 13160, 13, 40, "TL", 3, 501},    // on the end date
    {10, "2025-04-01", 0, 12700, 20, 1, "TL", 1, 501},    // after the end date
    {11, "2025-03-06", 0, 12700, 20, 5000, "TL", 1, 502}, // another dealer
};

// The four result columns the tests compare: HAR_ID, HAR_FIS_TIPI, KUMULATIF and HAR_BAKIYE_YEREL.
struct Row {
    qlonglong harId;
    QString fisTipi;
    double kumulatif;
    double bakiye;
};

// Each test gets a fresh, empty ERP database holding only `Moves` and the two accounts.
class Ekstre : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows are inserted before the connection is opened.
        arrange(erpDb, Moves);
        erpDb.open(connection);
    }

    // Called as the statement window calls it: the carry-forward bound @T2 is the start, unless given.
    StoredProc& call(const QDate& start, const QDate& end, const QString& currency = QStringLiteral("TL"),
                     const QDate& carryBound = QDate())
    {
        // Each call replaces and frees the previous procedure, so a reference returned earlier is
        // no longer valid once `call` runs again.
        proc = std::make_unique<StoredProc>(QStringLiteral("EkstreTL"), &connection, QStringLiteral("PVN_EKSTRE"));
        // The parameters are declared in the same order as the placeholders of the ERP's statement
        // query. The text ones are limited to 500 or 10 characters.
        proc->addParam(QStringLiteral("@T1"), FieldType::DateTime);
        proc->addParam(QStringLiteral("@T2"), FieldType::DateTime);
        proc->addParam(QStringLiteral("@CK1"), FieldType::Text, ParamDirection::Input, 500);
        proc->addParam(QStringLiteral("@CA1"), FieldType::Text, ParamDirection::Input, 500);
        proc->addParam(QStringLiteral("@CK2"), FieldType::Text, ParamDirection::Input, 500);
        proc->addParam(QStringLiteral("@CA2"), FieldType::Text, ParamDirection::Input, 500);
        proc->addParam(QStringLiteral("@DK1"), FieldType::Text, ParamDirection::Input, 10);
        proc->addParam(QStringLiteral("@TT1"), FieldType::DateTime);
        proc->addParam(QStringLiteral("@TT2"), FieldType::DateTime);
        proc->addParam(QStringLiteral("@DK2"), FieldType::Text, ParamDirection::Input, 10);
        // Both bounds are midnight, and the movements are stored at 00:00:00. An end date
        // therefore includes its own day, which is why move 9 on 31 March is listed.
        const QDateTime t1(start, QTime(0, 0)), t2(end, QTime(0, 0));
        proc->setParam(QStringLiteral("@T1"), t1);
        // Passing `carryBound` lets a test move the carry-forward cut-off away from the start
        // date.
        proc->setParam(QStringLiteral("@T2"), QDateTime(carryBound.isValid() ? carryBound : start, QTime(0, 0)));
        proc->setParam(QStringLiteral("@CK1"), QStringLiteral("D-501"));
        proc->setParam(QStringLiteral("@CA1"), QStringLiteral("BİR BAYİ"));
        proc->setParam(QStringLiteral("@CK2"), QStringLiteral("D-501"));
        proc->setParam(QStringLiteral("@CA2"), QStringLiteral("BİR BAYİ"));
        // The same currency selects the running balance (@DK1) and filters the rows (@DK2).
        proc->setParam(QStringLiteral("@DK1"), currency);
        proc->setParam(QStringLiteral("@TT1"), t1);
        proc->setParam(QStringLiteral("@TT2"), t2);
        proc->setParam(QStringLiteral("@DK2"), currency);
        proc->open();
        return *proc;
    }

    // Walks the dataset from its first row to its end, leaving it positioned at eof. That is why
    // the tests call `first()` again before reading single fields.
    std::vector<Row> rows(StoredProc& p)
    {
        std::vector<Row> out;
        for (p.first(); !p.eof(); p.next())
            out.push_back({p.fieldByName(QStringLiteral("HAR_ID")).asLargeInt(),
                           p.fieldByName(QStringLiteral("HAR_FIS_TIPI")).asString(),
                           p.fieldByName(QStringLiteral("KUMULATIF")).asFloat(),
                           p.fieldByName(QStringLiteral("HAR_BAKIYE_YEREL")).asFloat()});
        return out;
    }

    // Content::Empty leaves out the seeded history, so only `arrange`'s rows exist. `proc` is
    // declared after `connection`, so it is destroyed first, while the connection it points at
    // still exists.
    ErpFixture erpDb{ErpFixture::Content::Empty};
    Connection connection{QStringLiteral("VelmData")};
    std::unique_ptr<StoredProc> proc;
};

// With @T2 on 1 January, nothing lies before it, so no carry-forward row appears. Opening
// transfers (13100/10) list as HAR_ID -2, and KUMULATIF adds up every row with an ID up to the
// current one. For example: both -2 rows give 1000 + 500 = 1500, then 3 gives 1800, 4 gives 1700,
// 5 gives 1900 and 9 gives 1860. Move 6 is left out by its kind, 7 by its branch, 8 by its ledger,
// 10 by its date and 11 by its account.
TEST_F(Ekstre, ListsInMovementOrderWithOpeningTransfersFirstAndTheirSharedBalance)
{
    StoredProc& p = call(QDate(2025, 1, 1), QDate(2025, 3, 31));
    const std::vector<Row> r = rows(p);
    // No movement before the start: no carry-forward row. 6, 7, 8, 10 and dealer 502's are never listed.
    ASSERT_EQ(r.size(), 6u);
    const qlonglong ids[] = {-2, -2, 3, 4, 5, 9};
    const double balances[] = {1500, 1500, 1800, 1700, 1900, 1860};
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].harId, ids[i]) << i;
        EXPECT_DOUBLE_EQ(r[i].kumulatif, balances[i]) << i;
    }
    EXPECT_EQ(r[0].fisTipi, QStringLiteral("Cari Devir"));
}

// With @T1 and @T2 on 1 March, moves 1–3 form the carry-forward row with a balance of 1800. Its
// KUMULATIF is 0 because the running sum skips HAR_ID -1, and no opening transfer (-2) falls
// inside the window. The listed rows then run 4: -100, then 5: +200 giving 100, then 9: -40 giving
// 60.
TEST_F(Ekstre, CarryForwardRowTotalsEarlierMovementsAndStaysOutOfTheBalance)
{
    StoredProc& p = call(QDate(2025, 3, 1), QDate(2025, 3, 31));
    const std::vector<Row> r = rows(p);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].harId, -1);
    EXPECT_EQ(r[0].fisTipi, QStringLiteral(" Nakli Yekün"));
    EXPECT_DOUBLE_EQ(r[0].bakiye, 1800); // 1000 + 500 + 300, all before the start date
    EXPECT_DOUBLE_EQ(r[0].kumulatif, 0);
    // Rewinds to the carry-forward row, which sorts first with HAR_ID -1.
    p.first();
    EXPECT_EQ(p.fieldByName(QStringLiteral("HAR_EVRAK_NO")).asString(), QStringLiteral(" Nakli Yekün"));
    EXPECT_EQ(p.fieldByName(QStringLiteral("HAR_ISLEM_TARIHI")).asDateTime(),
              QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(p.fieldByName(QStringLiteral("HAR_TUTAR_BORC_YEREL")).asFloat(), 1800);
    EXPECT_EQ(p.fieldByName(QStringLiteral("KODU")).asString(), QStringLiteral("D-501"));
    // The carried branch is the smallest branch among the carried movements, all of which are
    // branch 1 here.
    EXPECT_EQ(p.fieldByName(QStringLiteral("HAR_SUBEID")).asInteger(), 1);
    EXPECT_TRUE(p.fieldByName(QStringLiteral("HAR_IZAH")).isNull());
    // Then by movement id, not by date: 4 (5 March) before 5 (1 March).
    EXPECT_EQ(r[1].harId, 4);
    EXPECT_DOUBLE_EQ(r[1].kumulatif, -100);
    EXPECT_EQ(r[2].harId, 5);
    EXPECT_DOUBLE_EQ(r[2].kumulatif, 100);
    EXPECT_EQ(r[3].harId, 9); // dated on the end date
    EXPECT_DOUBLE_EQ(r[3].kumulatif, 60);
}

// The carry-forward row totals what lies before @T2, as the ERP's statement query does, and is dated @T1.
TEST_F(Ekstre, CarryForwardBoundIsTheSecondDate)
{
    // A `carried` value of -1 marks a case where no carry-forward row may appear at all.
    struct Case {
        QDate bound;
        double carried;
    } cases[] = {
        {{2025, 2, 1}, 1500}, // the two opening transfers
        {{2025, 3, 1}, 1800}, // and the invoice of 10 February
        {{2025, 3, 6}, 1900}, // and 5 (1 March) - 4 (5 March): 1800 + 200 - 100
        {{2025, 1, 1}, -1},   // nothing before: no carry-forward row
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure with its bound, since all four cases run inside one
        // test.
        SCOPED_TRACE(c.bound.toString(Qt::ISODate).toStdString());
        StoredProc& p = call(QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("TL"), c.bound);
        const std::vector<Row> r = rows(p);
        // The carry-forward row is searched for rather than assumed to come first, because the
        // no-row case must find nothing.
        const auto carry = std::find_if(r.begin(), r.end(), [](const Row& row) { return row.harId == -1; });
        if (c.carried < 0) {
            EXPECT_EQ(carry, r.end());
            continue;
        }
        ASSERT_NE(carry, r.end());
        EXPECT_DOUBLE_EQ(carry->bakiye, c.carried);
        // Whatever the bound, the carry-forward row is dated @T1 (1 March) and sorts first.
        p.first();
        EXPECT_EQ(p.fieldByName(QStringLiteral("HAR_ISLEM_TARIHI")).asDateTime(),
                  QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    }
}

TEST_F(Ekstre, StartAfterEndListsNoOrdinaryMovement)
{
    // Start 2 April after end 1 March makes the listing range empty. @T2, still the start date,
    // carries everything before 2 April: 1000 + 500 + 300 - 100 + 200 - 40 + 1 = 1861.
    const std::vector<Row> r = rows(call(QDate(2025, 4, 2), QDate(2025, 3, 1)));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].harId, -1);
    EXPECT_DOUBLE_EQ(r[0].bakiye, 1861); // every listed-kind TL movement of branches 1-3 before 2 April
}

TEST_F(Ekstre, OtherLedgerListsOnlyItsOwnMovements)
{
    // Only move 8 is in TL2, so its running balance is its own 70. The carry bound of 1 January
    // leaves no carry-forward row.
    const std::vector<Row> r = rows(call(QDate(2025, 1, 1), QDate(2025, 12, 31), QStringLiteral("TL2")));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].harId, 8);
    EXPECT_DOUBLE_EQ(r[0].kumulatif, 70);
}

// The shape the ERP's account-card layout gives the result: 166 columns, KUMULATIF first and NOTLAR last, and
// the runs of columns whose order is fixed by that layout.
TEST_F(Ekstre, ResultHasTheStatementsColumnsInOrder)
{
    StoredProc& p = call(QDate(2025, 1, 1), QDate(2025, 3, 31));
    // 166 is the layout's column count.
    ASSERT_EQ(p.fieldCount(), 166);
    EXPECT_EQ(p.fieldName(0), QStringLiteral("KUMULATIF"));
    EXPECT_EQ(p.fieldName(165), QStringLiteral("NOTLAR"));
    QStringList names;
    for (int i = 0; i < p.fieldCount(); ++i)
        names << p.fieldName(i);
    // `removeDuplicates` returns how many names it dropped, so 0 means every name is unique and
    // the list is left unchanged.
    EXPECT_EQ(names.removeDuplicates(), 0);
    const QStringList runs[] = {
        QStringLiteral("HAR_IZAH HAR_OZEL_ALAN_01 HAR_OZEL_ALAN_02 HAR_OZEL_ALAN_03 HAR_OZEL_ALAN_04 HAR_OZEL_ALAN_05 "
                       "HAR_OZEL_GRUP_01 HAR_OZEL_GRUP_02 HAR_OZEL_GRUP_03 HAR_OZEL_GRUP_04 HAR_OZEL_GRUP_05")
            .split(u' '),
        QStringLiteral("ADI DURUMU_INDEX DURUMU TIPI_INDEX TIPI VERGI_DAIRESI").split(u' '),
        QStringLiteral("FATURA_MAIL FATURA_WEB IRSALIYE_ADRES_1 IRSALIYE_ADRES_2").split(u' '),
        QStringLiteral("HAR_SUBEID HAR_GENELGRUP1 HAR_GENELGRUP2 HAR_GENELGRUP3 HAR_GENELGRUP4 HAR_GENELGRUP5 NOTLAR")
            .split(u' '),
    };
    for (const QStringList& run : runs) {
        // Each run must appear as a contiguous block starting where its first name is found. For
        // example, `ADI` must be followed directly by DURUMU_INDEX through VERGI_DAIRESI.
        const qsizetype at = names.indexOf(run.first());
        ASSERT_GE(at, 0) << run.first().toStdString();
        EXPECT_EQ(names.mid(at, run.size()), run);
    }
    // The columns the window and the reports read, and the card's.
    for (const char* name :
         {"ID", "KODU", "KARSI_HESAP_ADI", "HAR_ID", "HAR_OWNER_ID", "HAR_OWN_BOLUM_ID", "HAR_FIS_TIPI_INDEX",
          "HAR_FIS_TIPI", "HAR_EVRAK_NO", "HAR_ISLEM_TARIHI", "HAR_ISLEM_TIPI", "HAR_DOVIZ_KODU", "HAR_TUTAR_YEREL",
          "HAR_TUTAR_BORC_YEREL", "HAR_TUTAR_ALACAK_YEREL", "HAR_BAKIYE_YEREL", "HAR_CARI_ID"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
}

TEST_F(Ekstre, IdenticalOpeningTransfersCollapseAsInAUnion)
{
    // Two opening transfers alike in every listed column become one row, as UNION makes them.
    erpDb.db().execute(QStringLiteral(
        "INSERT INTO CARI_HAREKET (ID, CARIID, TARIH, ISLEMTIPI, OWN_BOLUMID, FISTIPI, EVRAKNO, TUTAR) VALUES "
        "(20, 501, '2025-01-01 00:00:00', 0, 13100, 10, 'SAME', 10), (21, 501, '2025-01-01 00:00:00', 0, 13100, 10, 'SAME', 10)"));
    // Both opening transfers become HAR_ID -2, and every other listed column is equal, so they
    // collapse into one row. KUMULATIF over all -2 rows is then 1000 + 500 + 10 = 1510, because
    // the pair counts once.
    const std::vector<Row> r = rows(call(QDate(2025, 1, 1), QDate(2025, 1, 1)));
    ASSERT_EQ(r.size(), 3u); // movements 1, 2 and one of 20/21
    for (const Row& row : r) {
        EXPECT_EQ(row.harId, -2);
        EXPECT_DOUBLE_EQ(row.kumulatif, 1510);
    }
}

// The statement query of the ERP, as its text reads: the carry-forward row totals what lies before :T2.
QString statementQuery()
{
    // Column 0 is KUMULATIF, which is computed by the outer SELECT, so the loop starts at 1 and
    // the outer query adds it back before `*`.
    const auto& columns = erp::ekstreColumns();
    const QString from =
        QStringLiteral("FROM\r\n  VW_CARI_HAREKET  WITH (NOLOCK, FASTFIRSTROW)\r\nleft join VW_CARI_KART  "
                       "WITH (NOLOCK) on VW_CARI_KART.ID = VW_CARI_HAREKET.HAR_CARI_ID\r\n");
    // A movement is listed only if its OWN_BOLUMID and FIS_TIPI_INDEX pair appears here and its
    // branch is 1, 2 or 3. For example, move 6 (13050, 360) fails on its kind, and move 7 fails on
    // branch 4.
    const QString kinds = QStringLiteral(
        "((HAR_OWN_BOLUM_ID=12700 AND HAR_FIS_TIPI_INDEX IN (10,11,20,21,22,23,30,31,40,41,50,51,70,80,81)) OR "
        "(HAR_OWN_BOLUM_ID=13050 AND HAR_FIS_TIPI_INDEX IN (10,20,30,40,50,60,70,80,90,100,150,160,170,180,190,200,210,"
        "220,230,240,250,260,270,280,290,300,350,370,380,390,400)) OR (HAR_OWN_BOLUM_ID=13100 AND HAR_FIS_TIPI_INDEX IN "
        "(10,11,12,13)) OR (HAR_OWN_BOLUM_ID=13130 AND HAR_FIS_TIPI_INDEX IN (11,12,15)) OR (HAR_OWN_BOLUM_ID=13160 AND "
        "HAR_FIS_TIPI_INDEX IN (13,14,18,20,21)) OR (HAR_OWN_BOLUM_ID=16000 AND HAR_FIS_TIPI_INDEX IN (11)) OR "
        "(HAR_OWN_BOLUM_ID=12600 AND HAR_FIS_TIPI_INDEX IN (10,11,20,21,30,31,40,41,42,43,50,51))) AND HAR_SUBEID in "
        "('1', '2', '3')");
    // `carry` builds the grouped carry-forward row, and `list` builds the ordinary rows, both in
    // the column order of `columns`.
    QStringList carry, list;
    for (size_t i = 1; i < columns.size(); ++i) {
        const QString name = QString::fromLatin1(columns[i].name);
        if (name == u"HAR_ID")
            carry << QStringLiteral("-1 AS HAR_ID");
        else if (name == u"HAR_FIS_TIPI" || name == u"HAR_EVRAK_NO")
            carry << QStringLiteral("' Nakli Yekün' AS ") + name;
        else if (name == u"HAR_ISLEM_TARIHI")
            carry << QStringLiteral(":T1 HAR_ISLEM_TARIHI");
        else if (name == u"HAR_DOVIZ_KODU" || name == u"HAR_CARI_ID")
            carry << name;
        else if (name.startsWith(QStringLiteral("HAR_TUTAR")) || name.startsWith(QStringLiteral("HAR_BAKIYE")))
            carry << QStringLiteral("SUM(%1) AS %1").arg(name);
        else if (name == u"ID" || name == u"KODU" || name == u"ADI")
            carry << QStringLiteral("MAX(%1) AS %1").arg(name);
        else if (name == u"HAR_SUBEID")
            carry << QStringLiteral("MIN(HAR_SUBEID) AS HAR_SUBEID");
        else
            carry << QStringLiteral("NULL AS ") + name;
        // Opening transfers are renumbered to -2, so they sort after the carry-forward row (-1 is
        // greater, but -2 rows come first in ORDER BY) and share one running balance.
        list << (name == u"HAR_ID"
                     ? QStringLiteral("CASE WHEN HAR_FIS_TIPI='Cari Devir' THEN -2 ELSE HAR_ID END AS HAR_ID")
                     : name);
    }
    // The carry-forward SELECT is grouped by currency and account, so it yields no row when
    // nothing lies before :T2. UNION then removes duplicate rows, and the outer query sums
    // HAR_BAKIYE_YEREL of every row with HAR_ID up to its own, excluding -1, in the same currency.
    return QStringLiteral("WITH CTE AS (\r\nSELECT ") + carry.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n")
           + from + QStringLiteral("WHERE ") + kinds
           + QStringLiteral(
               " AND HAR_ISLEM_TARIHI < :T2 AND (KODU=:CK1) AND (ADI=:CA1)\r\nGROUP BY HAR_DOVIZ_KODU,\r\n    "
               "HAR_CARI_ID\r\nUNION\r\nSELECT ")
           + list.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n") + from + QStringLiteral("WHERE ") + kinds
           + QStringLiteral(
               " AND (KODU=:CK2) AND (ADI=:CA2) AND ((HAR_ISLEM_TARIHI>=:TT1) and (HAR_ISLEM_TARIHI<=:TT2))\r\n)\r\n")
           + QStringLiteral(
               "SELECT (SELECT COALESCE(SUM(X.HAR_BAKIYE_YEREL),0) FROM CTE X WHERE X.HAR_ID<=Y.HAR_ID AND "
               "HAR_ID<>-1 AND X.HAR_DOVIZ_KODU=:DK1) AS KUMULATIF,\r\n* \r\nFROM CTE Y \r\nWHERE "
               "\r\nHAR_DOVIZ_KODU=:DK2\r\nORDER BY Y.HAR_ID");
}

// Turns each row into one '|'-joined string. All numbers are written with four decimals, so an
// integer 1 from the query and a double 1.0 from the procedure compare equal.
QStringList rowTexts(DataSet& ds)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c) {
            const QVariant v = ds.field(c).value();
            // Types differ between a procedure's typed columns and a query's expression columns; values do not.
            if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                cells << QString::number(v.toDouble(), 'f', 4);
            else if (v.typeId() == QMetaType::QDateTime)
                cells << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                cells << v.toString();
        }
        out << cells.join(u'|');
    }
    return out;
}

// On the seeded history of the first demo dealer, the procedure must return the same rows as the
// ERP's query text. This is checked for two TL windows and one TL2 window.
TEST(EkstreOnDemoHistory, MatchesTheStatementQueryRunLiterally)
{
    ErpFixture erpDb;
    Connection connection(QStringLiteral("VelmData"));
    erpDb.open(connection);
    const auto& dealer = ErpFixture::dealer(0);
    const QString code = QString::fromUtf8(dealer.code), name = QString::fromUtf8(dealer.name);
    struct Window {
        QDate start, end;
        const char* currency;
    } windows[] = {
        {QDate(2025, 1, 1), ErpFixture::today(), "TL"},
        {QDate(2025, 7, 1), QDate(2026, 2, 28), "TL"},
        {QDate(2025, 1, 1), ErpFixture::today(), "TL2"},
    };
    for (const Window& w : windows) {
        // A fresh procedure and query are built for every window, so no parameter value carries
        // over between windows.
        StoredProc proc(QStringLiteral("EkstreTL"), &connection, QStringLiteral("PVN_EKSTRE"));
        DataSet literal(QStringLiteral("literal"), &connection);
        literal.setSql(statementQuery());
        const QDateTime t1(w.start, QTime(0, 0)), t2(w.end, QTime(0, 0));
        const QString currency = QString::fromLatin1(w.currency);
        // Parameters are named without '@' here; the '@' is added for the procedure, while the
        // query text uses them as written.
        const std::pair<const char*, QVariant> values[] = {
            {"T1", t1},    {"T2", t2},        {"CK1", code}, {"CA1", name}, {"CK2", code},
            {"CA2", name}, {"DK1", currency}, {"TT1", t1},   {"TT2", t2},   {"DK2", currency},
        };
        // Every value is declared on the procedure, typed by its QVariant. The query receives a
        // value only when its text contains that name.
        for (const auto& [param, value] : values) {
            proc.addParam(QStringLiteral("@") + QString::fromLatin1(param),
                          value.typeId() == QMetaType::QDateTime ? FieldType::DateTime : FieldType::Text);
            proc.setParam(QStringLiteral("@") + QString::fromLatin1(param), value);
            if (literal.hasParam(QString::fromLatin1(param)))
                literal.setParam(QString::fromLatin1(param), value);
        }
        proc.open();
        literal.open();
        // More than five rows ensures the comparison covers real history, not just a carry-forward
        // row.
        ASSERT_GT(proc.recordCount(), 5);
        ASSERT_EQ(literal.fieldCount(), proc.fieldCount());
        // Rows sharing a HAR_ID have no order of their own: compare as sorted lists.
        QStringList expected = rowTexts(literal), actual = rowTexts(proc);
        expected.sort();
        actual.sort();
        EXPECT_EQ(actual, expected) << w.currency;
        // And the order by HAR_ID holds.
        qlonglong last = -3;
        for (proc.first(); !proc.eof(); proc.next()) {
            const qlonglong id = proc.fieldByName(QStringLiteral("HAR_ID")).asLargeInt();
            // HAR_ID must never decrease; equal IDs are allowed, as for the -2 opening transfers.
            EXPECT_LE(last, id);
            last = id;
        }
    }
}

} // namespace
