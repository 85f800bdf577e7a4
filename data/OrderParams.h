/*
 * Defines typed parameter records for two stored procedures, built from X-macro lists of (name,
 * type) pairs. Each list is expanded four times inside its record: into one optional member per
 * parameter, into `declare` calls that add the parameters to a `StoredProc`, into a `Declared`
 * list of name and SQL-type text, and into `setParam` calls that copy the members out. The small
 * type tags above the lists tie the three views together. Each tag carries the C++ value type, how
 * the parameter is added to `StoredProc`, and the SQL type text. `assignTo` sets parameters by the
 * same "@"-prefixed names that `declare` adds, so the two read the same list and stay in step.
 */
#pragma once

#include "data/StoredProc.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The parameters of the ERP's order procedures as typed records: `OrderParams::Header` for
// MB_SIPARIS_INSERT_MT_B2B and `OrderParams::Line` for MB_SIPARIS_INSUPD_DT, one member per declared parameter,
// named, typed and ordered as the procedure declares them. Each record is made from one list below, which the
// data module also declares the procedures from, so a record cannot miss a parameter nor name one the
// procedure lacks. A member left unset goes as NULL.
namespace OrderParams {

// The declared SQL types, each with the C++ type its value is held in.
struct Smallint {
    using Value = qint16;
    // Declared as FieldType::Integer, the same as `Int`. Only `sql()` and the qint16 value type
    // tell a smallint apart from an int.
    static void declare(StoredProc& p, const QString& name) { p.addParam(name, FieldType::Integer); }
    static QString sql() { return QStringLiteral("smallint"); }
};
struct Int {
    using Value = qint32;
    // The value is held in qint32, matching SQL int's 32-bit range.
    static void declare(StoredProc& p, const QString& name) { p.addParam(name, FieldType::Integer); }
    static QString sql() { return QStringLiteral("int"); }
};
// An int the procedure writes back (the new row's id); the caller gives it no value of its own.
struct IntOutput {
    using Value = qint32;
    // Uses InputOutput rather than a pure output direction. `assignTo` still sets it like every
    // other member, so an unset RETURNID goes in as NULL.
    static void declare(StoredProc& p, const QString& name)
    {
        // No size is passed here, unlike `Varchar`.
        p.addParam(name, FieldType::Integer, ParamDirection::InputOutput);
    }
    static QString sql() { return QStringLiteral("int output"); }
};
struct DateTime {
    using Value = QDateTime;
    // The value is held in QDateTime, so SQL datetime's own precision is not modelled in the
    // record.
    static void declare(StoredProc& p, const QString& name) { p.addParam(name, FieldType::DateTime); }
    static QString sql() { return QStringLiteral("datetime"); }
};
// Precision and scale are compile-time arguments. For example, `Decimal<18, 4>` calls
// `addDecimalParam(name, 18, 4)`, and its `sql()` gives "decimal(18,4)".
template <int Precision, int Scale>
struct Decimal {
    using Value = double;
    // The value is a double, so a figure such as 0.1 reaches the parameter as the nearest binary
    // approximation. The scale given here decides the stored digits.
    static void declare(StoredProc& p, const QString& name) { p.addDecimalParam(name, Precision, Scale); }
    static QString sql() { return QStringLiteral("decimal(%1,%2)").arg(Precision).arg(Scale); }
};
// The declared length is the template argument. For example, `Varchar<15>` gives size 15 to
// `addParam` and "varchar(15)" from `sql()`.
template <int Size>
struct Varchar {
    using Value = QString;
    static void declare(StoredProc& p, const QString& name)
    {
        // The direction is spelled out as Input only because the size argument comes after it.
        p.addParam(name, FieldType::Text, ParamDirection::Input, Size);
    }
    static QString sql() { return QStringLiteral("varchar(%1)").arg(Size); }
};

// Maps a type tag to the optional of its C++ type. For example, `Value<Varchar<15>>` is
// `std::optional<QString>`, and `Value<Decimal<18, 4>>` is `std::optional<double>`. std::nullopt
// is the unset state.
template <class Sql>
using Value = std::optional<typename Sql::Value>;

// The same template serves every tag, since each record member is a `std::optional` of the tag's
// value type.
template <class T>
QVariant toVariant(const std::optional<T>& value)
{
    // A set optional yields a QVariant of the held type, qint16 for a Smallint member. An empty
    // one yields a default-constructed, invalid QVariant, which is what an unset member passes on.
    return value ? QVariant::fromValue(*value) : QVariant();
}

// One declared parameter: its name (with "@") and its SQL type as text ("decimal(18,4)").
struct Declared {
    // Built by pasting "@" before the list entry's name. For example, X(TIP, Smallint) gives
    // "@TIP".
    QString name;
    // Taken from the tag's `sql()`, so an output parameter reads "int output".
    QString sql;
};

// MB_SIPARIS_INSERT_MT_B2B, in call order.
#define B2B_ORDER_HEADER_PARAMS(X)                                                                                     \
    X(TIP, Smallint)                                                                                                   \
    X(FISNO, Varchar<15>)                                                                                              \
    X(FISTAR, DateTime)                                                                                                \
    X(FISSAAT, DateTime)                                                                                               \
    X(KDVDAHIL, Smallint)                                                                                              \
    X(KDVDAHILISK, Smallint)                                                                                           \
    X(CARIID, Int)                                                                                                     \
    X(DOVIZUSETIP, Smallint)                                                                                           \
    X(VADESI, DateTime)                                                                                                \
    X(OTPLANID, Int)                                                                                                   \
    X(DEPOID, Int)                                                                                                     \
    X(STOKTOPLAM, Decimal<18, 4>)                                                                                      \
    X(HIZMETTOPLAM, Decimal<18, 4>)                                                                                    \
    X(KALEMISKTOPLAM, Decimal<18, 4>)                                                                                  \
    X(KALEMKDVTOPLAM, Decimal<18, 4>)                                                                                  \
    X(ISKORAN1, Decimal<5, 2>)                                                                                         \
    X(ISKTUTAR1, Decimal<18, 4>)                                                                                       \
    X(ISKORAN2, Decimal<5, 2>)                                                                                         \
    X(ISKTUTAR2, Decimal<18, 4>)                                                                                       \
    X(ARATOPLAM, Decimal<18, 4>)                                                                                       \
    X(FISKDVTUTARI, Decimal<18, 4>)                                                                                    \
    X(GENELTOPLAM, Decimal<18, 4>)                                                                                     \
    X(KUR_RAPOR, Decimal<10, 6>)                                                                                       \
    X(GENELTOPLAM_RAPOR, Decimal<18, 4>)                                                                               \
    X(CARIADI, Varchar<60>)                                                                                            \
    X(ADRES1, Varchar<40>)                                                                                             \
    X(ADRES2, Varchar<40>)                                                                                             \
    X(ULKE, Varchar<20>)                                                                                               \
    X(SEHIR, Varchar<20>)                                                                                              \
    X(ILCE, Varchar<20>)                                                                                               \
    X(POSTAKODU, Varchar<10>)                                                                                          \
    X(VERGINO, Varchar<20>)                                                                                            \
    X(VERGIDAIRESI, Varchar<20>)                                                                                       \
    X(BASILDI, Smallint)                                                                                               \
    X(DOVIZLIHARCOUNT, Smallint)                                                                                       \
    X(OZELGRUP1, Int)                                                                                                  \
    X(OZELGRUP2, Int)                                                                                                  \
    X(OZELALAN1, Varchar<40>)                                                                                          \
    X(OZELGRUP3, Int)                                                                                                  \
    X(OZELGRUP4, Int)                                                                                                  \
    X(OZELGRUP5, Int)                                                                                                  \
    X(OZELALAN2, Varchar<40>)                                                                                          \
    X(OZELALAN3, Varchar<40>)                                                                                          \
    X(OZELALAN4, Varchar<40>)                                                                                          \
    X(OZELALAN5, Varchar<40>)                                                                                          \
    X(PLASIYERID, Int)                                                                                                 \
    X(DOVIZID, Int)                                                                                                    \
    X(SUBEID, Int)                                                                                                     \
    X(YETKIKODID, Int)                                                                                                 \
    X(ODURUMU, Smallint)                                                                                               \
    X(RETURNID, IntOutput)

// MB_SIPARIS_INSUPD_DT, in call order (after its return value).
#define B2B_ORDER_LINE_PARAMS(X)                                                                                       \
    X(SIRANO, Smallint)                                                                                                \
    X(SIPFISTIP, Smallint)                                                                                             \
    X(SIPFISID, Int)                                                                                                   \
    X(FISTAR, DateTime)                                                                                                \
    X(KARTTIPI, Varchar<1>)                                                                                            \
    X(KARTID, Int)                                                                                                     \
    X(BARKODID, Int)                                                                                                   \
    X(MIKTAR, Decimal<18, 3>)                                                                                          \
    X(BIRIMID, Int)                                                                                                    \
    X(BIRIM1KATSAYI, Decimal<18, 3>)                                                                                   \
    X(BIRIM2KATSAYI, Decimal<18, 3>)                                                                                   \
    X(BIRIM3KATSAYI, Decimal<18, 3>)                                                                                   \
    X(FIYAT, Decimal<18, 6>)                                                                                           \
    X(DFIYAT, Decimal<18, 6>)                                                                                          \
    X(DOVIZID, Int)                                                                                                    \
    X(KUR_YEREL, Decimal<10, 6>)                                                                                       \
    X(KUR_RAPOR, Decimal<10, 6>)                                                                                       \
    X(TUTAR, Decimal<18, 4>)                                                                                           \
    X(DTUTAR, Decimal<18, 4>)                                                                                          \
    X(KDVORANI, Decimal<5, 2>)                                                                                         \
    X(KDVMATRAHI, Decimal<18, 4>)                                                                                      \
    X(KDVTUTARI, Decimal<18, 4>)                                                                                       \
    X(ISKONTO1, Decimal<5, 2>)                                                                                         \
    X(ISKONTO2, Decimal<5, 2>)                                                                                         \
    X(ISKONTO3, Decimal<5, 2>)                                                                                         \
    X(ISKONTO4, Decimal<5, 2>)                                                                                         \
    X(ISKONTO5, Decimal<5, 2>)                                                                                         \
    X(ISKONTO1TUTAR, Decimal<18, 4>)                                                                                   \
    X(ISKONTO2TUTAR, Decimal<18, 4>)                                                                                   \
    X(ISKONTO3TUTAR, Decimal<18, 4>)                                                                                   \
    X(ISKONTO4TUTAR, Decimal<18, 4>)                                                                                   \
    X(ISKONTO5TUTAR, Decimal<18, 4>)                                                                                   \
    X(FISISK1TUTAR, Decimal<18, 4>)                                                                                    \
    X(FISISK2TUTAR, Decimal<18, 4>)                                                                                    \
    X(OTPLANID, Int)                                                                                                   \
    X(VADE_TARIHI, DateTime)                                                                                           \
    X(DEPOID, Int)                                                                                                     \
    X(TESLIM_ED_MIKTAR, Decimal<18, 6>)                                                                                \
    X(TESLIMEDILDI, Smallint)                                                                                          \
    X(PLAN_TESLIM_TAR, DateTime)                                                                                       \
    X(RESERVE, Smallint)                                                                                               \
    X(OZELGRUP1, Int)                                                                                                  \
    X(OZELGRUP2, Int)                                                                                                  \
    X(OZELALAN1, Varchar<40>)                                                                                          \
    X(OZELALAN2, Varchar<40>)                                                                                          \
    X(ACIKLAMA, Varchar<100>)                                                                                          \
    X(SUBEID, Int)                                                                                                     \
    X(YETKIKODID, Int)                                                                                                 \
    X(OWNER_STOK_ID, Int)                                                                                              \
    X(OWNER_TREE_ID, Int)                                                                                              \
    X(RETURNID, IntOutput)

// The type arrives through `__VA_ARGS__` because a template argument such as `Decimal<18, 4>`
// holds a comma. That comma would otherwise split it into two macro arguments. The variadic part
// rejoins them.
#define B2B_ORDER_PARAM_MEMBER(name, ...) Value<__VA_ARGS__> name;
// The "@" literal and the stringised name join by literal concatenation. X(FISNO, Varchar<15>)
// becomes `Varchar<15>::declare(p, QStringLiteral("@FISNO"));`. It expands only where a
// `StoredProc` named p is in scope.
#define B2B_ORDER_PARAM_DECLARE(name, ...) __VA_ARGS__::declare(p, QStringLiteral("@" #name));
// Each entry ends in a comma, so the whole list expands to a braced initializer list. The trailing
// comma after the last entry is allowed there.
#define B2B_ORDER_PARAM_DECLARED(name, ...) {QStringLiteral("@" #name), __VA_ARGS__::sql()},
// Reads the member by its bare name, so this expands only inside a member function of the record
// that declares that member. Each call goes through `toVariant`, so unset members become an
// invalid QVariant.
#define B2B_ORDER_PARAM_ASSIGN(name, ...) p.setParam(QStringLiteral("@" #name), toVariant(name));

// The header of an order.
struct Header {
    // Expands to one `std::optional` member per list entry, in list order. A default-constructed
    // record has every member unset.
    B2B_ORDER_HEADER_PARAMS(B2B_ORDER_PARAM_MEMBER)

    // Adds the parameters to the procedure, in their order.
    static void declare(StoredProc& p) { B2B_ORDER_HEADER_PARAMS(B2B_ORDER_PARAM_DECLARE) }
    // Lists the header procedure's parameters in call order. The first entry is {"@TIP",
    // "smallint"} and the last is {"@RETURNID", "int output"}.
    static QVector<Declared> declared() { return {B2B_ORDER_HEADER_PARAMS(B2B_ORDER_PARAM_DECLARED)}; }
    // Sets every parameter of the procedure from the record, an unset member to NULL.
    void assignTo(StoredProc& p) const { B2B_ORDER_HEADER_PARAMS(B2B_ORDER_PARAM_ASSIGN) }
};

// One line of an order.
struct Line {
    // Separate from `Header`'s members even where names repeat. FISTAR, DEPOID, OTPLANID and
    // others exist in both records and must be filled in each.
    B2B_ORDER_LINE_PARAMS(B2B_ORDER_PARAM_MEMBER)

    static void declare(StoredProc& p) { B2B_ORDER_LINE_PARAMS(B2B_ORDER_PARAM_DECLARE) }
    // Lists the line procedure's parameters in call order. The first entry is {"@SIRANO",
    // "smallint"} and the last is {"@RETURNID", "int output"}.
    static QVector<Declared> declared() { return {B2B_ORDER_LINE_PARAMS(B2B_ORDER_PARAM_DECLARED)}; }
    // Sets each line parameter by name from this record, taking the same names `declare` added.
    void assignTo(StoredProc& p) const { B2B_ORDER_LINE_PARAMS(B2B_ORDER_PARAM_ASSIGN) }
};

#undef B2B_ORDER_PARAM_MEMBER
#undef B2B_ORDER_PARAM_DECLARE
#undef B2B_ORDER_PARAM_DECLARED
#undef B2B_ORDER_PARAM_ASSIGN
#undef B2B_ORDER_HEADER_PARAMS
#undef B2B_ORDER_LINE_PARAMS

} // namespace OrderParams
