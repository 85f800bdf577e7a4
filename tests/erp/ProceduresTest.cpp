// Every procedure of the embedded ERP checks its calls as the server does: a parameter it does not have, or
// a required one left out, fails with the server's words before anything runs; and the data module
// declares exactly the parameters the procedures have.
#include "erp/Procedures.h"
#include "data/OrderParams.h"
#include "data/StoredProc.h"
#include "data/TDM.h"
#include "erp/SqliteDb.h"
#include "tests/support/ErpFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <deque>

namespace {

struct Arg {
    const char* name;
    QVariant value;
};

struct ProcCase {
    const char* name;
    std::vector<Arg> args; // a correct call on the seeded database, every declared parameter once
};

// A call of a procedure with many parameters: every one of `names` (in order), NULL unless `given` has a value.
ProcCase fullCall(const char* procedure, const char* names, const std::vector<Arg>& given)
{
    static std::deque<QByteArray> kept; // Arg keeps a pointer
    ProcCase c{procedure, {}};
    for (const QByteArray& name : QByteArray(names).split(' ')) {
        kept.push_back(name);
        Arg a{kept.back().constData(), QVariant()};
        for (const Arg& g : given)
            if (qstrcmp(g.name, a.name) == 0)
                a.value = g.value;
        c.args.push_back(a);
    }
    return c;
}

const char* const HeaderParams =
    "@TIP @FISNO @FISTAR @FISSAAT @KDVDAHIL @KDVDAHILISK @CARIID @DOVIZUSETIP @VADESI @OTPLANID @DEPOID @STOKTOPLAM "
    "@HIZMETTOPLAM @KALEMISKTOPLAM @KALEMKDVTOPLAM @ISKORAN1 @ISKTUTAR1 @ISKORAN2 @ISKTUTAR2 @ARATOPLAM "
    "@FISKDVTUTARI @GENELTOPLAM @KUR_RAPOR @GENELTOPLAM_RAPOR @CARIADI @ADRES1 @ADRES2 @ULKE @SEHIR @ILCE "
    "@POSTAKODU @VERGINO @VERGIDAIRESI @BASILDI @DOVIZLIHARCOUNT @OZELGRUP1 @OZELGRUP2 @OZELALAN1 @OZELGRUP3 "
    "@OZELGRUP4 @OZELGRUP5 @OZELALAN2 @OZELALAN3 @OZELALAN4 @OZELALAN5 @PLASIYERID @DOVIZID @SUBEID @YETKIKODID "
    "@ODURUMU @RETURNID";
const char* const LineParams =
    "@SIRANO @SIPFISTIP @SIPFISID @FISTAR @KARTTIPI @KARTID @BARKODID @MIKTAR @BIRIMID @BIRIM1KATSAYI "
    "@BIRIM2KATSAYI @BIRIM3KATSAYI @FIYAT @DFIYAT @DOVIZID @KUR_YEREL @KUR_RAPOR @TUTAR @DTUTAR @KDVORANI "
    "@KDVMATRAHI @KDVTUTARI @ISKONTO1 @ISKONTO2 @ISKONTO3 @ISKONTO4 @ISKONTO5 @ISKONTO1TUTAR @ISKONTO2TUTAR "
    "@ISKONTO3TUTAR @ISKONTO4TUTAR @ISKONTO5TUTAR @FISISK1TUTAR @FISISK2TUTAR @OTPLANID @VADE_TARIHI @DEPOID "
    "@TESLIM_ED_MIKTAR @TESLIMEDILDI @PLAN_TESLIM_TAR @RESERVE @OZELGRUP1 @OZELGRUP2 @OZELALAN1 @OZELALAN2 "
    "@ACIKLAMA @SUBEID @YETKIKODID @OWNER_STOK_ID @OWNER_TREE_ID @RETURNID";

const std::vector<ProcCase>& cases()
{
    static const QDateTime t1(QDate(2025, 1, 1), QTime(0, 0)), t2(QDate(2026, 6, 15), QTime(0, 0));
    static const QString word = QStringLiteral("FREN"), none;
    static const std::vector<ProcCase> list = {
        {"KRV_BASKET_INSERT",
         {{"@INSUPD", 1},
          {"@cariid", 201},
          {"@stokid", 7},
          {"@tarih", t2},
          {"@saat", t2},
          {"@miktar", 2.0},
          {"@fiyat", 10.0},
          {"@tutar", 20.0},
          {"@onay", 1},
          {"@beklet", 0},
          {"@KDVDURUM", true},
          {"@ISKONTO1", 0.0},
          {"@ISKONTO2", 0.0},
          {"@ISKONTO3", 0.0},
          {"@ISKONTO4", 0.0},
          {"@ISKONTO5", 0.0},
          {"@KAMPANYAFIYAT", 10.0},
          {"@ISKONTOLUFIYAT", 10.0},
          {"@KDVORAN", 20.0},
          {"@RETURNSTKHARID", QVariant()}}},
        fullCall("MB_SIPARIS_INSERT_MT_B2B", HeaderParams,
                 {{"@TIP", 20}, {"@FISNO", QStringLiteral("B2B-201-9000")}, {"@CARIID", 201}}),
        fullCall("MB_SIPARIS_INSUPD_DT", LineParams,
                 {{"@SIRANO", 1}, {"@SIPFISID", 1}, {"@KARTID", 7}, {"@MIKTAR", 2.0}}),
        {"PVN_EKSTRE",
         {{"@T1", t1},
          {"@T2", t2},
          {"@CK1", QStringLiteral("120.01.0201")},
          {"@CA1", QString()},
          {"@CK2", QStringLiteral("120.01.0201")},
          {"@CA2", QString()},
          {"@DK1", QStringLiteral("TL")},
          {"@TT1", t1},
          {"@TT2", t2},
          {"@DK2", QStringLiteral("TL")}}},
        {"PVN_USERPREVIEW",
         {{"@CARIID", 201}, {"@SIRANO", 1}, {"@STOKID", 1}, {"@PROGRAM_ADI", QStringLiteral("1.jpg")}}},
        {"reklamsearch", {{"@carigrupid", 201}, {"@SFIELD", 8}}},
        {"stoksearch", {{"@carigrupid", 201}, {"@SFIELD", word}}},
        {"stoksearchALL",
         {{"@carigrupid", 201},
          {"@SFIELD1", word},
          {"@SFIELD2", none},
          {"@SFIELD3", none},
          {"@SFIELD4", none},
          {"@SFIELD5", none},
          {"@SFIELD6", none},
          {"@SFIELD7", none},
          {"@SFIELD8", none},
          {"@SFIELD9", none},
          {"@SFIELD10", none}}},
        {"stoksearchCATEGORY",
         {{"@carigrupid", 201},
          {"@SFIELD1", QStringLiteral("Marka:FORD")},
          {"@SFIELD2", none},
          {"@SFIELD3", none},
          {"@SFIELD4", none},
          {"@SFIELD5", none},
          {"@SFIELD6", none},
          {"@SFIELD7", none},
          {"@SFIELD8", none},
          {"@SFIELD9", none}}},
    };
    return list;
}

QVector<Param> paramsOf(const ProcCase& c)
{
    QVector<Param> params;
    for (const Arg& a : c.args) {
        Param p;
        p.name = QString::fromLatin1(a.name);
        p.value = a.value;
        params << p;
    }
    return params;
}

QString errorOf(Connection& connection, const QString& name, QVector<Param> params)
{
    try {
        connection.engine().callProcedure(name, params, true);
    } catch (const DatabaseError& e) {
        return e.text();
    }
    return QString();
}

TEST(Procedures, EveryProcedureIsDeclaredAndInTheTable)
{
    QStringList inTable;
    for (const ProcCase& c : cases()) {
        inTable << QString::fromLatin1(c.name);
        const auto declared = erp::procedureParams(QString::fromLatin1(c.name));
        ASSERT_TRUE(declared.has_value()) << c.name;
        QStringList names, given;
        for (const erp::ParamDecl& d : *declared)
            names << d.name;
        for (const Arg& a : c.args)
            given << QString::fromLatin1(a.name);
        EXPECT_EQ(given, names) << c.name;
    }
    EXPECT_EQ(erp::procedureNames(), inTable);
}

class ProcedureCalls : public ::testing::TestWithParam<size_t>
{
protected:
    void SetUp() override { erpDb.open(connection); }
    ErpFixture erpDb;
    Connection connection{QStringLiteral("VelmData")};
};

TEST_P(ProcedureCalls, UnknownOrMissingParametersFailWithTheServersWordsAndACorrectCallRuns)
{
    const ProcCase& c = cases()[GetParam()];
    // The name as the caller wrote it is the one in the message.
    const QString called = QString::fromLatin1(c.name).toLower();
    const auto declared = *erp::procedureParams(called);
    const int basketLines = erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET")).toInt();

    QVector<Param> extra = paramsOf(c);
    Param unknown;
    unknown.name = QStringLiteral("@YOK");
    unknown.value = 1;
    extra << unknown;
    EXPECT_EQ(errorOf(connection, called, extra),
              QStringLiteral("@YOK is not a parameter for procedure %1.").arg(called));

    for (int i = 0; i < declared.size(); ++i) {
        if (declared[i].hasDefault)
            continue;
        QVector<Param> missing = paramsOf(c);
        missing.removeAt(i);
        EXPECT_EQ(errorOf(connection, called, missing),
                  QStringLiteral("Procedure or function '%1' expects parameter '%2', which was not supplied.")
                      .arg(called, declared[i].name));
    }
    EXPECT_EQ(erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM KRV_BASKET")).toInt(), basketLines)
        << "a refused call writes nothing";

    // Names compare without case, as the client writes them ("@insupd").
    QVector<Param> correct = paramsOf(c);
    for (Param& p : correct)
        p.name = p.name.toLower();
    EXPECT_EQ(errorOf(connection, called, correct), QString());
    // And in any order.
    std::reverse(correct.begin(), correct.end());
    EXPECT_EQ(errorOf(connection, called, correct), QString());
}

INSTANTIATE_TEST_SUITE_P(EveryProcedure, ProcedureCalls, ::testing::Range(size_t(0), cases().size()));

// What the data module declares for a procedure is what the procedure has: a misnamed or missing one would
// fail the dealer's every call.
TEST(Procedures, TheDataModuleDeclaresEachProceduresParameters)
{
    TDM dm;
    int checked = 0;
    for (const StoredProc* proc : dm.findChildren<StoredProc*>()) {
        const auto declared = erp::procedureParams(proc->procedureName());
        if (!declared)
            continue; // a procedure the embedded ERP does not have yet
        ++checked;
        QStringList client, erpNames;
        for (const Param& p : proc->params())
            if (p.direction != ParamDirection::ReturnValue) // the server's own, never declared
                client << p.name.toUpper();
        for (const erp::ParamDecl& d : *declared)
            erpNames << d.name.toUpper();
        EXPECT_EQ(client, erpNames) << proc->procedureName().toStdString();
    }
    EXPECT_GE(checked, 7); // the basket insert, the four searches and the two order procedures
}

} // namespace

namespace {

// The client stages a product's picture with a parameterised EXEC, its four values by position: the slot's
// row then holds that product's picture, or NULL for a product without one; the other slots keep theirs.
TEST(Procedures, UserPreviewCalledByPositionStagesThePictureOfTheSlotRow)
{
    ErpFixture erpDb;
    Connection connection{QStringLiteral("VelmData")};
    erpDb.open(connection);
    erpDb.db().execute(QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI,LASTIMAGE) VALUES "
                                      "(201,1,1,'CPU-1',x'01'), (201,2,1,'CPU-2',NULL), (202,2,1,'CPU-3',NULL)"));
    const auto lastImage = [&](int cari, int slot) {
        return erpDb.scalar(QStringLiteral("SELECT LASTIMAGE FROM KRV_B2BUSERS WHERE CARIID=? AND SIRANO=?"),
                            {cari, slot});
    };
    const QVariant picture = erpDb.scalar(
        QStringLiteral("SELECT R.DATA FROM USER_PROGRAM P JOIN RESIM R ON R.ID=P.RESIMID WHERE P.RECORDID=1"));
    ASSERT_FALSE(picture.isNull());

    DataSet call(QStringLiteral("General"), &connection);
    call.setSql(QStringLiteral("EXEC PVN_USERPREVIEW :ID, :SN, :RID, :AD"));
    call.setParam(QStringLiteral("ID"), 201);
    call.setParam(QStringLiteral("SN"), 2);
    call.setParam(QStringLiteral("RID"), 1);
    call.setParam(QStringLiteral("AD"), QStringLiteral("O'Brien'; DROP TABLE STOK; --"));
    call.execSql();
    EXPECT_EQ(lastImage(201, 2).toByteArray(), picture.toByteArray());
    EXPECT_EQ(lastImage(201, 1).toByteArray(), QByteArray("\x01")) << "another slot keeps its picture";
    EXPECT_TRUE(lastImage(202, 2).isNull()) << "another dealer's slot is not touched";

    call.setParam(QStringLiteral("RID"), 2); // even ids have no picture record
    call.execSql();
    EXPECT_TRUE(lastImage(201, 2).isNull());
    EXPECT_EQ(erpDb.scalar(QStringLiteral("SELECT COUNT(*) FROM STOK")).toInt(), ErpFixture::Products);

    DataSet tooMany(QStringLiteral("General"), &connection);
    tooMany.setSql(QStringLiteral("EXEC PVN_USERPREVIEW :A, :B, :C, :D, :E"));
    for (const QString& n : tooMany.paramNames())
        tooMany.setParam(n, 1);
    try {
        tooMany.execSql();
        ADD_FAILURE() << "a fifth argument is refused";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Procedure or function PVN_USERPREVIEW has too many arguments specified."));
    }
}

} // namespace

namespace {

// Several calls in one request, as the client batches them: each call runs in turn with its own values and
// the shared ones, and a call the server would refuse fails with the server's words.
TEST(Procedures, ACallBatchRunsEachCallInTurnAndRefusesWhatTheServerRefuses)
{
    ErpFixture erpDb;
    Connection connection{QStringLiteral("VelmData")};
    erpDb.open(connection);
    erpDb.db().execute(QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI,LASTIMAGE) VALUES "
                                      "(201,1,1,'CPU-1',NULL), (201,2,1,'CPU-2',x'01')"));
    const auto lastImage = [&](int slot) {
        return erpDb.scalar(QStringLiteral("SELECT LASTIMAGE FROM KRV_B2BUSERS WHERE CARIID=201 AND SIRANO=?"), {slot});
    };
    const QVariant picture = erpDb.scalar(
        QStringLiteral("SELECT R.DATA FROM USER_PROGRAM P JOIN RESIM R ON R.ID=P.RESIMID WHERE P.RECORDID=1"));
    const auto batch = [](const char* secondCall) {
        return QStringLiteral("SET NOCOUNT ON;\nDECLARE @s1 int;\nSET @s1=?;\n"
                              "EXEC PVN_USERPREVIEW @CARIID=@s1,@SIRANO=?,@STOKID=?,@PROGRAM_ADI=?;\n")
               + QString::fromLatin1(secondCall);
    };
    const QString name = QStringLiteral("a");

    // Slot 1 gets product 1's picture, slot 2 product 2's, which has none.
    connection.engine().execute(batch("EXEC PVN_USERPREVIEW @CARIID=@s1,@SIRANO=?,@STOKID=?,@PROGRAM_ADI=?;"),
                                {201, 1, 1, name, 2, 2, name});
    EXPECT_EQ(lastImage(1).toByteArray(), picture.toByteArray());
    EXPECT_TRUE(lastImage(2).isNull());

    const auto errorOfBatch = [&](const char* secondCall, const QVector<QVariant>& binds) {
        try {
            connection.engine().execute(batch(secondCall), binds);
        } catch (const DatabaseError& e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(errorOfBatch("EXEC PVN_USERPREVIEW @CARIID=@s1,@SIRANO=?,@STOKID=?,@YOK=?;", {201, 1, 1, name, 2, 2, 1}),
              QStringLiteral("@YOK is not a parameter for procedure PVN_USERPREVIEW."));
    EXPECT_EQ(errorOfBatch("EXEC PVN_USERPREVIEW @CARIID=@s1,@SIRANO=?,@STOKID=?;", {201, 1, 1, name, 2, 2}),
              QStringLiteral("Procedure or function 'PVN_USERPREVIEW' expects parameter '@PROGRAM_ADI', which was "
                             "not supplied."));
    EXPECT_FALSE(
        errorOfBatch("EXEC PVN_USERPREVIEW @CARIID=@s1,@SIRANO=?,@STOKID=?,@PROGRAM_ADI=?;", {201, 1, 1, name, 2, 2})
            .isEmpty())
        << "a value too few";
}

// A call and the statements that read what it wrote, in one request: a call by position, a query whose "?" and
// variables are bound in their order (a "?" or "@" inside a quoted text is text), an update that uses a variable.
TEST(Procedures, ABatchRunsStatementsAfterItsCallsAndReturnsTheirRows)
{
    ErpFixture erpDb;
    Connection connection{QStringLiteral("VelmData")};
    erpDb.open(connection);
    erpDb.db().execute(QStringLiteral("INSERT INTO KRV_B2BUSERS (CARIID,SIRANO,DURUM,ADISOYADI) VALUES "
                                      "(201,1,1,'CPU-1'), (201,2,1,'CPU-2')"));
    const QVariant picture = erpDb.scalar(
        QStringLiteral("SELECT R.DATA FROM USER_PROGRAM P JOIN RESIM R ON R.ID=P.RESIMID WHERE P.RECORDID=1"));
    ASSERT_FALSE(picture.toByteArray().isEmpty());

    const QVector<ResultSet> rows = connection.engine().batch(
        QStringLiteral("SET NOCOUNT ON;\nDECLARE @s1 int;\nSET @s1=?;\nEXEC PVN_USERPREVIEW ?, ?, ?, ?\n;\n"
                       "UPDATE KRV_B2BUSERS SET DURUM=@s1 WHERE SIRANO=?\n;\n"
                       "SELECT LASTIMAGE, DURUM, '@s1 ?' AS T FROM KRV_B2BUSERS WHERE CARIID=? AND SIRANO=@s1\n;\n"
                       "SELECT COUNT(*) FROM KRV_B2BUSERS WHERE DURUM=? AND ADISOYADI LIKE 'CPU-_'\n;"),
        {2, 201, 2, 1, QStringLiteral("a"), 1, 201, 2});
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[0].rowCount(), 1);
    EXPECT_EQ(rows[0].at(0, 0).toByteArray(), picture.toByteArray()) << "slot 2 holds product 1's picture";
    EXPECT_EQ(rows[0].at(0, 1).toInt(), 1);
    EXPECT_EQ(rows[0].at(0, 2).toString(), QStringLiteral("@s1 ?"));
    EXPECT_EQ(rows[1].at(0, 0).toInt(), 1) << "slot 1 was set to 2, slot 2 kept 1";
}

// The order's parameter records are the order procedures' declarations: the same names in the same order as
// the embedded ERP declares them, and each parameter typed as the column it fills (the embedded schema keeps
// decimals as REAL), so a changed declaration fails here before it fails a dealer's order.
TEST(Procedures, TheOrderRecordsAreTheOrderProceduresDeclarations)
{
    struct RecordCase {
        const char* procedure;
        const char* table;
        QVector<OrderParams::Declared> record;
        QString renamed, column; // a parameter that fills a column of another name
    };
    const RecordCase cases[] = {
        {"MB_SIPARIS_INSERT_MT_B2B", "SIPARIS", OrderParams::Header::declared(), {}, {}},
        {"MB_SIPARIS_INSUPD_DT", "SIP_HAR", OrderParams::Line::declared(), QStringLiteral("@SIPFISID"),
         QStringLiteral("FISID")},
    };
    ErpFixture erpDb;
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.procedure);
        const auto declared = erp::procedureParams(QString::fromLatin1(c.procedure));
        ASSERT_TRUE(declared.has_value());
        QStringList erpNames, recordNames;
        for (const erp::ParamDecl& d : *declared)
            erpNames << d.name;
        for (const OrderParams::Declared& d : c.record)
            recordNames << d.name;
        EXPECT_EQ(recordNames.join(u' ').toStdString(), erpNames.join(u' ').toStdString());

        QHash<QString, QString> columnTypes;
        const ResultSet columns = erpDb.db().query(
            QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(QLatin1String(c.table)));
        for (int r = 0; r < columns.rowCount(); ++r)
            columnTypes.insert(columns.at(r, 0).toString(), columns.at(r, 1).toString());
        ASSERT_FALSE(columnTypes.isEmpty());
        for (const OrderParams::Declared& d : c.record) {
            if (d.name == QStringLiteral("@RETURNID")) { // the new row's id, written back
                EXPECT_EQ(d.sql.toStdString(), "int output");
                continue;
            }
            const QString column = d.name == c.renamed ? c.column : d.name.mid(1);
            ASSERT_TRUE(columnTypes.contains(column)) << column.toStdString();
            QString expected = d.sql.toUpper();
            if (expected == QStringLiteral("INT"))
                expected = QStringLiteral("INTEGER");
            else if (expected.startsWith(QStringLiteral("DECIMAL(")))
                expected = QStringLiteral("REAL");
            EXPECT_EQ(columnTypes.value(column).toStdString(), expected.toStdString()) << d.name.toStdString();
        }
    }
}

} // namespace
