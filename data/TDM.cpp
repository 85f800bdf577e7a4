/*
 * Builds the shared data module: one connection, VelmData, and on it the named queries, commands,
 * stored procedures and data sources the windows use. Each is created as a direct child of this
 * object and is reached through its public pointer or by name via dataSet() and dataSource().
 * Stored procedures get their parameters declared here, and four product searches are given the
 * columns they must return. The constructor ends with DataModuleCreate(), which closes the
 * connection.
 */
#include "data/TDM.h"

#include "data/OrderParams.h"

TDM* DM = nullptr;

const QStringList& TDM::productRowFields()
{
    // Built once on the first call and returned by reference; C++ makes that first initialisation
    // thread-safe. All four product search procedures get this same list, so a column added here
    // is required of each.
    static const QStringList fields{
        QStringLiteral("ID"),
        QStringLiteral("KOD"),
        QStringLiteral("ADI"),
        QStringLiteral("OZELALAN1"),
        QStringLiteral("OZELALAN6"),
        QStringLiteral("MIKTAR"),
        QStringLiteral("MARKA"),
        QStringLiteral("BIRIM"),
        QStringLiteral("ISKONTO"),
        QStringLiteral("ISKONTO2"),
        QStringLiteral("ISKONTOLUSU"),
        QStringLiteral("FIYATI"),
        QStringLiteral("SEMBOL"),
        QStringLiteral("PROGRAM_ADI"),
        QStringLiteral("RESIMDURUM"),
        QStringLiteral("DOVIZLITL"),
        QStringLiteral("KAMPANYADURUMU"),
        QStringLiteral("ORAN"),
        QStringLiteral("DOVIZID"),
    };
    return fields;
}

TDM::TDM(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    // Created first: query(), command() and proc() all pass VelmData, so a dataset made before
    // this line would get an unset pointer.
    VelmData = new Connection(QStringLiteral("VelmData"), this);

    // The columns the program reads (AppState): the dealer row's others never cross the line.
    Cari = query(QStringLiteral("Cari"),
                 QStringLiteral("SELECT ID,KOD,ADI,OZELGRUP1,OZELGRUP5,OZELALAN5 FROM CARI WHERE KOD=:CODE"));
    // The key the password window posts by, the user name and the password; not the staged picture.
    UserLogin = query(
        QStringLiteral("UserLogin"),
        QStringLiteral("SELECT TOP 1 ID,ADISOYADI,PASSWORD FROM KRV_B2BUSERS WHERE CARIID=:CAR AND ADISOYADI=:P"));
    // The password window posts the user row's new password back by its key.
    UserLogin->setUpdateTable(QStringLiteral("KRV_B2BUSERS"), QStringLiteral("ID"));

    CariAylik = command(QStringLiteral("CariAylik"),
                        QStringLiteral("SELECT * FROM CARI_AYLIK WHERE AY=0 AND YIL=0 AND KARTID=:CARIID"));
    // The dealer's balance: cumulative debit minus credit.
    CariAylik->addCalculatedField(QStringLiteral("TOTAL"), FieldType::Float, [](const RowRef& row) {
        return QVariant(row.value(QStringLiteral("BORC_TUTAR")).toDouble()
                        - row.value(QStringLiteral("ALACAK_TUTAR")).toDouble());
    });

    // The listing joins products, prices and discounts; an edited line goes back to the basket table alone.
    BasketGet = command(QStringLiteral("BasketGet"));
    // Posts go to KRV_BASKET by ID, whatever tables the dataset's text joins.
    BasketGet->setUpdateTable(QStringLiteral("KRV_BASKET"), QStringLiteral("ID"));
    // Runs before each post, so TUTAR is recomputed from FIYAT and MIKTAR; the lambda captures
    // this, and the dataset is a child of this object.
    BasketGet->beforePost = [this](DataSet& ds) { BasketGetBeforePost(ds); };

    BasketInsert = proc(QStringLiteral("BasketInsert"), QStringLiteral("KRV_BASKET_INSERT"));
    BasketInsert->addParam(QStringLiteral("@INSUPD"), FieldType::Integer);
    BasketInsert->addParam(QStringLiteral("@cariid"), FieldType::Integer);
    BasketInsert->addParam(QStringLiteral("@stokid"), FieldType::Integer);
    BasketInsert->addParam(QStringLiteral("@tarih"), FieldType::DateTime);
    BasketInsert->addParam(QStringLiteral("@saat"), FieldType::DateTime);
    BasketInsert->addParam(QStringLiteral("@miktar"), FieldType::Float);
    BasketInsert->addParam(QStringLiteral("@fiyat"), FieldType::Float);
    BasketInsert->addParam(QStringLiteral("@tutar"), FieldType::Float);
    BasketInsert->addParam(QStringLiteral("@onay"), FieldType::Integer);
    BasketInsert->addParam(QStringLiteral("@beklet"), FieldType::Integer);
    BasketInsert->addParam(QStringLiteral("@KDVDURUM"), FieldType::Boolean);
    for (int i = 1; i <= 5; ++i)
        BasketInsert->addParam(QStringLiteral("@ISKONTO%1").arg(i), FieldType::Float);
    BasketInsert->addParam(QStringLiteral("@KAMPANYAFIYAT"), FieldType::Float);
    BasketInsert->addParam(QStringLiteral("@ISKONTOLUFIYAT"), FieldType::Float);
    BasketInsert->addParam(QStringLiteral("@KDVORAN"), FieldType::Float);
    // The only in/out parameter: call() copies its value back after each run, and in a queued
    // batch it is the only output, so outputVariable() gives it @o1.
    BasketInsert->addParam(QStringLiteral("@RETURNSTKHARID"), FieldType::Integer, ParamDirection::InputOutput);

    BasketCount =
        query(QStringLiteral("BasketCount"), QStringLiteral("Select COUNT(ID) FROM KRV_BASKET WHERE CARIID=:PAR"));

    TESTARA = proc(QStringLiteral("TESTARA"), QStringLiteral("stoksearch"));
    TESTARA->addParam(QStringLiteral("@carigrupid"), FieldType::Integer);
    TESTARA->addParam(QStringLiteral("@SFIELD"), FieldType::Text, ParamDirection::Input, 200);

    cumleayir = proc(QStringLiteral("cumleayir"), QStringLiteral("stoksearchALL"));
    cumleayir->addParam(QStringLiteral("@carigrupid"), FieldType::Integer);
    for (int i = 1; i <= 10; ++i)
        cumleayir->addParam(QStringLiteral("@SFIELD%1").arg(i), FieldType::Text, ParamDirection::Input, 200);

    categorysearch = proc(QStringLiteral("categorysearch"), QStringLiteral("stoksearchCATEGORY"));
    // The only dataset here with its own command time-out, 50000 in setCommandTimeout's unit.
    categorysearch->setCommandTimeout(50000);
    categorysearch->addParam(QStringLiteral("@carigrupid"), FieldType::Integer);
    for (int i = 1; i <= 9; ++i)
        categorysearch->addParam(QStringLiteral("@SFIELD%1").arg(i), FieldType::Text, ParamDirection::Input, 200);

    reklamurun = proc(QStringLiteral("reklamurun"), QStringLiteral("reklamsearch"));
    reklamurun->addParam(QStringLiteral("@carigrupid"), FieldType::Integer);
    // An integer, unlike TESTARA's text @SFIELD of the same name.
    reklamurun->addParam(QStringLiteral("@SFIELD"), FieldType::Integer);

    for (StoredProc* p : {TESTARA, cumleayir, categorysearch, reklamurun})
        p->setRequiredFields(productRowFields());

    FirsatUrunleri = command(QStringLiteral("FirsatUrunleri"));
    SiparisMaster = proc(QStringLiteral("SiparisMaster"), QStringLiteral("MB_SIPARIS_INSERT_MT_B2B"));
    OrderParams::Header::declare(*SiparisMaster);
    SiparisDetail = proc(QStringLiteral("SiparisDetail"), QStringLiteral("MB_SIPARIS_INSUPD_DT"));
    // Declared before the line parameters. Batch binds and output variables skip return values,
    // while call() copies this one back after a single call.
    SiparisDetail->addParam(QStringLiteral("@RETURN_VALUE"), FieldType::Integer, ParamDirection::ReturnValue);
    OrderParams::Line::declare(*SiparisDetail);
    GetSiparis = command(QStringLiteral("GetSiparis"));
    GetSiparisDt = command(QStringLiteral("GetSiparisDt"),
                           QStringLiteral("select *,(SELECT ADI FROM STOK WHERE STOK.ID=SIP_HAR.KARTID) AS STOKADI "
                                          "FROM SIP_HAR where FISID=:ID"));
    // The detail rows are tied to GetSiparis by ID; its text filters SIP_HAR by :ID.
    GetSiparisDt->setMaster(GetSiparis, QStringLiteral("ID"), QStringLiteral("ID"));
    StokAnaliz = command(QStringLiteral("StokAnaliz"));
    Reklam = command(QStringLiteral("Reklam"),
                     QStringLiteral("select * from KRV_PARAMETRE WHERE START IS NULL AND FINISH IS NULL"));
    ReklamQuery = query(QStringLiteral("ReklamQuery"), QStringLiteral("SELECT REKLAMTEXT FROM REKLAM"));
    Oneri_Sikayet_Kontrol = command(
        QStringLiteral("Oneri_Sikayet_Kontrol"),
        QStringLiteral("SELECT COUNT(ID) FROM B2B_ONERI_SIKAYET WHERE CARIID=:ID AND USERNAME=:NM AND ISNEW=1"));

    // Only ten datasets get a source; a dataset without one here, such as BasketCount, has none
    // from this module.
    CariDs = source(QStringLiteral("CariDs"), Cari);
    TestAraDs = source(QStringLiteral("TestAraDs"), TESTARA);
    CumleAyirDs = source(QStringLiteral("CumleAyirDs"), cumleayir);
    CategorySearchDS = source(QStringLiteral("CategorySearchDS"), categorysearch);
    BasketGetDs = source(QStringLiteral("BasketGetDs"), BasketGet);
    FirsatDs = source(QStringLiteral("FirsatDs"), FirsatUrunleri);
    GetSiparisDs = source(QStringLiteral("GetSiparisDs"), GetSiparis);
    GetSiparisDTDS = source(QStringLiteral("GetSiparisDTDS"), GetSiparisDt);
    StokAnalizDs = source(QStringLiteral("StokAnalizDs"), StokAnaliz);
    reklamurunds = source(QStringLiteral("reklamurunds"), reklamurun);

    DataModuleCreate();
}

void TDM::DataModuleCreate()
{
    VelmData->close();
}

void TDM::BasketGetBeforePost(DataSet& ds)
{
    // E.g. FIYAT 12.5 and MIKTAR 4 give TUTAR 50; the row must have all three fields.
    ds.fieldByName(QStringLiteral("TUTAR"))
        .setValue(ds.fieldByName(QStringLiteral("FIYAT")).asFloat()
                  * ds.fieldByName(QStringLiteral("MIKTAR")).asFloat());
}

DataSet* TDM::query(const QString& name, const QString& sql)
{
    // query() and command() differ only in Kind; both use VelmData and are owned by this object,
    // and an empty text is left to be set later.
    auto* ds = new DataSet(name, VelmData, DataSet::Kind::Query, this);
    ds->setSql(sql);
    return ds;
}

DataSet* TDM::command(const QString& name, const QString& sql)
{
    auto* ds = new DataSet(name, VelmData, DataSet::Kind::Command, this);
    ds->setSql(sql);
    return ds;
}

StoredProc* TDM::proc(const QString& name, const QString& procedure)
{
    // The caller declares the parameters after creation.
    return new StoredProc(name, VelmData, procedure, this);
}

DataSource* TDM::source(const QString& name, DataSet* dataSet)
{
    return new DataSource(name, dataSet, this);
}

DataSet* TDM::dataSet(const QString& name) const
{
    // Searches direct children only, by object name. StoredProc derives from DataSet, so
    // procedures are found too. If two children shared a name, Qt does not say which one is
    // returned.
    return findChild<DataSet*>(name, Qt::FindDirectChildrenOnly);
}

DataSource* TDM::dataSource(const QString& name) const
{
    return findChild<DataSource*>(name, Qt::FindDirectChildrenOnly);
}
