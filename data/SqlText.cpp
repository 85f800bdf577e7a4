/*
 * Prepares SQL text for sending over ODBC. `parseSqlParameters` turns named `:name` placeholders
 * into positional `?` marks. `sqlTypeOf` gives the SQL Server type text for a `Param`.
 * `procedureCallsBatch` builds one batch that runs a procedure several times. `inOwnTransaction`
 * wraps any batch in a transaction that rolls back on error.
 */
#include "data/SqlText.h"

// A single left-to-right scan. Names are recorded in order with repeats, so ":a + :a" gives names
// [a, a] and "? + ?". Values must be bound in that order.
ParsedSql parseSqlParameters(const QString& sql)
{
    ParsedSql out;
    // The output is never longer than the input, because ":name" always shrinks to "?".
    out.positional.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    auto isNameStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    while (i < n) {
        const QChar c = sql[i];
        // Quoted text is copied unchanged, so ':x' inside it is no placeholder. An unterminated
        // quote runs to the end of the text.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    // Only ' and " treat a doubled closer as an escape. For brackets, the first
                    // ']' ends the name.
                    if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                        j += 2; // doubled quote inside the string
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.positional += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The newline itself is not part of the comment. The next loop pass copies it.
            int j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out.positional += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment swallows the rest of the text.
            j = j < 0 ? n : j + 2;
            out.positional += sql.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            out.positional += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.names << sql.mid(i + 1, j - i - 1);
            out.positional += u'?';
            i = j;
        } else {
            out.positional += c;
            ++i;
        }
    }
    return out;
}

QString sqlTypeOf(const Param& p)
{
    switch (p.type) {
    case FieldType::Integer: return QStringLiteral("int");
    case FieldType::Float: return QStringLiteral("decimal(%1,%2)").arg(p.precision).arg(p.scale);
    case FieldType::Text:
        // Sizes 1 to 4000 give nvarchar(size). Zero, negative or larger sizes give nvarchar(max).
        return p.size > 0 && p.size <= 4000 ? QStringLiteral("nvarchar(%1)").arg(p.size)
                                            : QStringLiteral("nvarchar(max)");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Boolean: return QStringLiteral("bit");
    case FieldType::Blob: return QStringLiteral("varbinary(max)");
    case FieldType::Unknown: break;
    }
    // Unknown, or any value outside the listed cases, falls back to sql_variant.
    return QStringLiteral("sql_variant");
}

// Placeholders are bound in this order: shared inputs once, then for each call the InputOutput
// values followed by the non-shared inputs. For example, take @a (shared Input), @b (Input) and @c
// (InputOutput) with 2 calls. The binds are @a, then @c, @b, then @c, @b.
QString procedureCallsBatch(const QString& procedure, const QVector<Param>& params, int calls,
                            const QVector<bool>& shared)
{
    QString declare = QStringLiteral("SET NOCOUNT ON;");
    QString setShared;
    QString set;
    QStringList args;
    int n = 0;
    int s = 0;
    for (int i = 0; i < params.size(); ++i) {
        const Param& p = params[i];
        // The return value gets no local and no argument.
        if (p.direction == ParamDirection::ReturnValue)
            continue;
        const QString name = p.name.startsWith(u'@') ? p.name : u'@' + p.name;
        if (p.direction == ParamDirection::Input) {
            // An index past the end of `shared` counts as not shared.
            if (i < shared.size() && shared[i]) {
                const QString local = QStringLiteral("@s%1").arg(++s);
                declare += QStringLiteral("\nDECLARE %1 %2;").arg(local, sqlTypeOf(p));
                setShared += QStringLiteral("SET %1=?;").arg(local);
                args << name + u'=' + local;
            } else {
                args << name + QStringLiteral("=?");
            }
            continue;
        }
        // Each output local is declared once and reused by every call. A pure Output local starts
        // as NULL and later holds what the previous EXEC wrote.
        const QString local = QStringLiteral("@o%1").arg(++n);
        declare += QStringLiteral("\nDECLARE %1 %2;").arg(local, sqlTypeOf(p));
        if (p.direction == ParamDirection::InputOutput)
            set += QStringLiteral("SET %1=?;").arg(local);
        args << name + u'=' + local + QStringLiteral(" OUTPUT");
    }
    const QString call = set + QStringLiteral("EXEC ") + procedure + u' ' + args.join(u',') + u';';
    QString batch = declare;
    if (!setShared.isEmpty())
        batch += u'\n' + setShared;
    // Reserves room for every call line plus its newline, so the loop does not reallocate.
    batch.reserve(batch.size() + calls * (call.size() + 1));
    for (int i = 0; i < calls; ++i)
        batch += u'\n' + call;
    return batch;
}

QString inOwnTransaction(const QString& batch)
{
    const QString head = QStringLiteral("SET NOCOUNT ON;");
    // Strips an existing NOCOUNT head so it is not written twice. For example, "SET NOCOUNT
    // ON;\nEXEC p;" becomes the body "\nEXEC p;".
    const QString body = batch.startsWith(head) ? batch.mid(head.size()) : u'\n' + batch;
    // With XACT_ABORT ON, a run-time error dooms the transaction. The CATCH block rolls back any
    // open transaction, turns XACT_ABORT off again, and re-raises the original error with THROW.
    return head + QStringLiteral("\nSET XACT_ABORT ON;\nBEGIN TRY\nBEGIN TRANSACTION;") + body
           + QStringLiteral("\nCOMMIT TRANSACTION;\nEND TRY\nBEGIN CATCH\nIF @@TRANCOUNT > 0 ROLLBACK TRANSACTION;"
                            "\nSET XACT_ABORT OFF;\nTHROW;\nEND CATCH;\nSET XACT_ABORT OFF;");
}
