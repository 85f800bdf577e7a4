#include "erp/PreviewProcedures.h"

#include "erp/Procedures.h"
#include "erp/SqliteDb.h"

namespace erp {

namespace {

// The picture is the RESIM record that the product's picture record (USER_PROGRAM, PARAMETRE 1) points to;
// the record of the given name when the product has several. Without one, or when its picture is gone,
// LASTIMAGE becomes NULL, so that a slot never keeps showing the previous product's picture.
ResultSet userPreview(ProcCall& call)
{
    SqliteDb& db = call.db();
    const QVariant cariId = call.value(QStringLiteral("@CARIID"));
    const QVariant slot = call.value(QStringLiteral("@SIRANO"));
    const QVariant productId = call.value(QStringLiteral("@STOKID"));
    const QVariant name = call.value(QStringLiteral("@PROGRAM_ADI"));
    const ResultSet picture =
        db.query(QStringLiteral("SELECT R.DATA FROM USER_PROGRAM P JOIN RESIM R ON R.ID=P.RESIMID"
                                " WHERE P.RECORDID=? AND P.PARAMETRE=1"
                                " ORDER BY CASE WHEN P.PROGRAM_ADI=? THEN 0 ELSE 1 END, P.ID LIMIT 1"),
                 {productId, name});
    const QVariant bytes = picture.rowCount() > 0 ? picture.at(0, 0) : QVariant();
    db.execute(QStringLiteral("UPDATE KRV_B2BUSERS SET LASTIMAGE=? WHERE CARIID=? AND SIRANO=?"),
               {bytes, cariId, slot});
    return ResultSet();
}

} // namespace

void registerPreviewProcedures()
{
    // The client passes these by position, in this order.
    registerProcedure(QStringLiteral("PVN_USERPREVIEW"),
                      {{QStringLiteral("@CARIID")},
                       {QStringLiteral("@SIRANO")},
                       {QStringLiteral("@STOKID")},
                       {QStringLiteral("@PROGRAM_ADI")}},
                      userPreview);
}

} // namespace erp
