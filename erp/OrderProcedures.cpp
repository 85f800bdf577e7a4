#include "erp/OrderProcedures.h"

#include "erp/Procedures.h"
#include "erp/SqliteDb.h"

#include <QHash>
#include <QStringList>

namespace erp {

namespace {

// The header's parameters in the ERP's order; each but @RETURNID is the SIPARIS column of its name.
const char* const HeaderParams[] = {
    "@TIP",          "@FISNO",          "@FISTAR",         "@FISSAAT",     "@KDVDAHIL",        "@KDVDAHILISK",
    "@CARIID",       "@DOVIZUSETIP",    "@VADESI",         "@OTPLANID",    "@DEPOID",          "@STOKTOPLAM",
    "@HIZMETTOPLAM", "@KALEMISKTOPLAM", "@KALEMKDVTOPLAM", "@ISKORAN1",    "@ISKTUTAR1",       "@ISKORAN2",
    "@ISKTUTAR2",    "@ARATOPLAM",      "@FISKDVTUTARI",   "@GENELTOPLAM", "@KUR_RAPOR",       "@GENELTOPLAM_RAPOR",
    "@CARIADI",      "@ADRES1",         "@ADRES2",         "@ULKE",        "@SEHIR",           "@ILCE",
    "@POSTAKODU",    "@VERGINO",        "@VERGIDAIRESI",   "@BASILDI",     "@DOVIZLIHARCOUNT", "@OZELGRUP1",
    "@OZELGRUP2",    "@OZELALAN1",      "@OZELGRUP3",      "@OZELGRUP4",   "@OZELGRUP5",       "@OZELALAN2",
    "@OZELALAN3",    "@OZELALAN4",      "@OZELALAN5",      "@PLASIYERID",  "@DOVIZID",         "@SUBEID",
    "@YETKIKODID",   "@ODURUMU",        "@RETURNID",
};

// The line's parameters in the ERP's order; @SIPFISID is the column FISID, the others their own columns.
const char* const LineParams[] = {
    "@SIRANO",        "@SIPFISTIP",        "@SIPFISID",     "@FISTAR",          "@KARTTIPI",      "@KARTID",
    "@BARKODID",      "@MIKTAR",           "@BIRIMID",      "@BIRIM1KATSAYI",   "@BIRIM2KATSAYI", "@BIRIM3KATSAYI",
    "@FIYAT",         "@DFIYAT",           "@DOVIZID",      "@KUR_YEREL",       "@KUR_RAPOR",     "@TUTAR",
    "@DTUTAR",        "@KDVORANI",         "@KDVMATRAHI",   "@KDVTUTARI",       "@ISKONTO1",      "@ISKONTO2",
    "@ISKONTO3",      "@ISKONTO4",         "@ISKONTO5",     "@ISKONTO1TUTAR",   "@ISKONTO2TUTAR", "@ISKONTO3TUTAR",
    "@ISKONTO4TUTAR", "@ISKONTO5TUTAR",    "@FISISK1TUTAR", "@FISISK2TUTAR",    "@OTPLANID",      "@VADE_TARIHI",
    "@DEPOID",        "@TESLIM_ED_MIKTAR", "@TESLIMEDILDI", "@PLAN_TESLIM_TAR", "@RESERVE",       "@OZELGRUP1",
    "@OZELGRUP2",     "@OZELALAN1",        "@OZELALAN2",    "@ACIKLAMA",        "@SUBEID",        "@YETKIKODID",
    "@OWNER_STOK_ID", "@OWNER_TREE_ID",    "@RETURNID",
};

const QString ReturnId = QStringLiteral("@RETURNID");

// Inserts one row whose columns are the call's parameters (all but @RETURNID), and returns the new id in
// @RETURNID. `renamed` maps a parameter to a column of another name.
template <size_t N>
ResultSet insertRow(ProcCall& call, const QString& table, const char* const (&params)[N],
                    const QString& renamed = QString(), const QString& column = QString())
{
    // The call's values by upper-case name: fifty look-ups by name a row would be most of its cost.
    QHash<QString, QVariant> given;
    for (const Param& p : call.params())
        given.insert(p.name.toUpper(), p.value);
    QStringList columns, marks;
    QVector<QVariant> binds;
    for (const char* p : params) {
        const QString name = QString::fromLatin1(p);
        if (name == ReturnId)
            continue;
        columns << (name == renamed ? column : name.mid(1));
        marks << QStringLiteral("?");
        binds << given.value(name);
    }
    SqliteDb& db = call.db();
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               binds);
    call.setOutput(ReturnId, db.lastInsertId());
    return ResultSet();
}

template <size_t N>
ParamDecls declare(const char* const (&params)[N])
{
    // As the ERP declares them: every parameter required, NULL accepted.
    ParamDecls decls;
    for (const char* p : params)
        decls.append({QString::fromLatin1(p)});
    return decls;
}

} // namespace

void registerOrderProcedures()
{
    registerProcedure(QStringLiteral("MB_SIPARIS_INSERT_MT_B2B"), declare(HeaderParams),
                      [](ProcCall& call) { return insertRow(call, QStringLiteral("SIPARIS"), HeaderParams); });
    registerProcedure(QStringLiteral("MB_SIPARIS_INSUPD_DT"), declare(LineParams), [](ProcCall& call) {
        return insertRow(call, QStringLiteral("SIP_HAR"), LineParams, QStringLiteral("@SIPFISID"),
                         QStringLiteral("FISID"));
    });
}

} // namespace erp
