/*
 * Translates SQL Server statement text into SQLite's dialect and recognises the two shapes of
 * procedure call the client sends. translateTsql tokenizes the text once, lets a Translator mark
 * tokens to drop, replace or follow with extra text, then rebuilds the statement token by token,
 * so whitespace and comments outside the rewritten spans come through unchanged. parseExec matches
 * a single EXEC with one regular expression. parseCallBatch splits a batch at semicolons and walks
 * its statements with a small state machine that accepts the all-or-nothing TRY/CATCH frame only
 * in its fixed order. Unsupported TOP forms and an unclosed table hint throw DatabaseError through
 * refuse.
 */
#include "erp/TsqlAdapter.h"

#include "engine/Engine.h"

#include <QRegularExpression>
#include <vector>

namespace erp {

namespace {

// Space and Comment tokens are the ones the Translator's neighbour lookups skip as not
// significant.
enum class Tok { Space, Comment, String, QuotedName, Word, Number, Param, Punct };

// A span of the source in QChars. The spans follow each other with no gaps, so writing every
// token's text in order gives back the input exactly.
struct Token {
    Tok kind;
    int begin;
    int length;
};

// '@', '#' and '$' continue a name, so a variable such as @o1 or a name such as #t stays one Word
// token.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

// Each branch consumes at least one character, so the loop always ends. An unterminated string,
// quoted name or block comment runs to the end of the text. Example: "SELECT TOP 5 a" gives Word,
// Space, Word, Space, Number, Space, Word.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const int start = i;
        const QChar c = s[i];
        Tok kind;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            kind = Tok::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            // The newline is not consumed; it starts the following Space token.
            while (i < n && s[i] != u'\n')
                ++i;
            kind = Tok::Comment;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            kind = Tok::Comment;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'')) {
            i += c == u'\'' ? 1 : 2;
            while (i < n) {
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            kind = Tok::String;
        } else if (c == u'"' || c == u'[' || c == u'`') {
            // A '[' closes at ']'; a double quote or backquote closes at the same character. The
            // token runs to the first closing character.
            const QChar close = c == u'[' ? u']' : c;
            ++i;
            while (i < n && s[i] != close)
                ++i;
            if (i < n)
                ++i;
            kind = Tok::QuotedName;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            // Letters and dots continue a number, so "1.5", "1e5" and "2.5.1" are each a single
            // Number token.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'.'))
                ++i;
            kind = Tok::Number;
        } else if ((c == u':' || c == u'?') && i + 1 < n && (isWordChar(s[i + 1]))) {
            ++i;
            while (i < n && isWordChar(s[i]))
                ++i;
            kind = Tok::Param;
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            kind = Tok::Word;
        } else {
            // Every other character is its own Punct token, so "(", ")", ",", ";" and "." can be
            // matched one at a time.
            ++i;
            kind = Tok::Punct;
        }
        out.push_back({kind, start, i - start});
    }
    return out;
}

// Compared case-insensitively. The list decides whether "WITH (" opens a table hint to drop, as
// opposed to any other WITH.
bool isTableHint(const QString& word)
{
    static const char* const hints[] = {
        "NOLOCK",          "READUNCOMMITTED", "READCOMMITTED", "READCOMMITTEDLOCK",
        "REPEATABLEREAD",  "SERIALIZABLE",    "HOLDLOCK",      "FASTFIRSTROW",
        "ROWLOCK",         "PAGLOCK",         "TABLOCK",       "TABLOCKX",
        "UPDLOCK",         "XLOCK",           "NOWAIT",        "READPAST",
        "INDEX",           "FORCESEEK",       "FORCESCAN",     "NOEXPAND",
        "SNAPSHOT",        "KEEPIDENTITY",    "KEEPDEFAULTS",  "IGNORE_CONSTRAINTS",
        "IGNORE_TRIGGERS",
    };
    for (const char* h : hints)
        if (word.compare(QLatin1String(h), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Throws DatabaseError naming the construct, so the statement never reaches SQLite in a different
// meaning.
[[noreturn]] void refuse(const QString& what)
{
    throw DatabaseError(QStringLiteral("Gömülü ERP veritabanı bu SQL Server yapısını çalıştıramıyor: %1").arg(what));
}

// Holds the tokens and three vectors indexed like them: m_drop leaves a token out, m_replace (null
// means keep) swaps its text, and m_append adds text after it. run() marks in one forward pass,
// then writes the result.
class Translator
{
public:
    explicit Translator(const QString& sql)
        : m_sql(sql)
        , m_tokens(tokenize(sql))
        , m_drop(m_tokens.size(), false)
        , m_replace(m_tokens.size())
        , m_append(m_tokens.size())
    {
    }

    QString run()
    {
        // The index can jump forward inside the loop (past the dot of "dbo."), so a dot that has
        // already been dropped is not looked at again.
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            const Token& t = m_tokens[i];
            if (t.kind == Tok::String && (m_sql[t.begin] == u'N' || m_sql[t.begin] == u'n')) {
                // The replacement is the literal without its first character: N'ab' becomes 'ab'.
                m_replace[i] = m_sql.mid(t.begin + 1, t.length - 1);
                continue;
            }
            if (t.kind != Tok::Word && t.kind != Tok::QuotedName)
                continue;
            // name() strips the delimiters, so dbo, [dbo] and "dbo" all match.
            const QString word = name(i);
            // Only a DBO whose very next token is "." is dropped, together with the dot:
            // "dbo.Stok" becomes "Stok" and "[dbo].[Stok]" becomes "[Stok]". A DBO used any other
            // way stays.
            if (word.compare(QStringLiteral("DBO"), Qt::CaseInsensitive) == 0) {
                const size_t dot = i + 1;
                if (dot < m_tokens.size() && text(dot) == u".") {
                    m_drop[i] = m_drop[dot] = true;
                    ++i;
                }
            } else if (t.kind == Tok::Word && word.compare(QStringLiteral("WITH"), Qt::CaseInsensitive) == 0) {
                dropTableHint(i);
            } else if (t.kind == Tok::Word && word.compare(QStringLiteral("TOP"), Qt::CaseInsensitive) == 0) {
                rewriteTop(i);
            }
        }
        QString out;
        // Leaves a little room beyond the source for appended LIMIT clauses.
        out.reserve(m_sql.size() + 16);
        // A token's appended text is written even when the token itself is dropped, because
        // rewriteTop can attach its LIMIT to the count it drops.
        for (size_t i = 0; i < m_tokens.size(); ++i) {
            if (!m_drop[i])
                out += m_replace[i].isNull() ? text(i) : m_replace[i];
            out += m_append[i];
        }
        return out;
    }

private:
    QString text(size_t i) const { return m_sql.mid(m_tokens[i].begin, m_tokens[i].length); }
    QString name(size_t i) const
    {
        // A quoted name loses its first and last characters: "[Stok]" gives "Stok".
        const QString t = text(i);
        if (m_tokens[i].kind == Tok::QuotedName)
            return t.mid(1, t.size() - 2);
        return t;
    }
    bool significant(size_t i) const { return m_tokens[i].kind != Tok::Space && m_tokens[i].kind != Tok::Comment; }
    // Returns m_tokens.size() when no significant token follows. isWord and isPunct reject that
    // index, so callers need no bounds check of their own.
    size_t nextSignificant(size_t i) const
    {
        for (size_t j = i + 1; j < m_tokens.size(); ++j)
            if (significant(j))
                return j;
        return m_tokens.size();
    }
    // Uses the same sentinel m_tokens.size() (not 0) when nothing significant comes before.
    size_t prevSignificant(size_t i) const
    {
        while (i > 0) {
            --i;
            if (significant(i))
                return i;
        }
        return m_tokens.size();
    }
    bool isWord(size_t i, const char* w) const
    {
        return i < m_tokens.size() && m_tokens[i].kind == Tok::Word
               && text(i).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(size_t i, QChar c) const
    {
        return i < m_tokens.size() && m_tokens[i].kind == Tok::Punct && m_sql[m_tokens[i].begin] == c;
    }

    // "WITH (NOLOCK, FASTFIRSTROW)" after a table: dropped. "WITH name AS (" (a common table
    // expression) is left alone.
    void dropTableHint(size_t with)
    {
        // "WITH cte AS (" fails here, because the next significant token is a word, not "(".
        const size_t open = nextSignificant(with);
        if (!isPunct(open, u'('))
            return;
        const size_t first = nextSignificant(open);
        // "WITH (" whose first word is not a hint keyword is left alone.
        if (first >= m_tokens.size() || m_tokens[first].kind != Tok::Word || !isTableHint(text(first)))
            return;
        // Counts depth from the "(" to find its matching ")", so a nested INDEX(ix) is inside the
        // dropped span. For "WITH (INDEX(ix), NOLOCK)" the depth goes 1, 2, 1, 0 and stops at the
        // last ")".
        int depth = 0;
        for (size_t j = open; j < m_tokens.size(); ++j) {
            if (isPunct(j, u'('))
                ++depth;
            else if (isPunct(j, u')'))
                --depth;
            if (depth == 0) {
                // Drops WITH, the parentheses and everything between them; the whitespace before
                // WITH stays.
                for (size_t k = with; k <= j; ++k)
                    m_drop[k] = true;
                return;
            }
        }
        // Reached only when the parentheses never balance before the end of the text.
        refuse(QStringLiteral("kapanmamış tablo ipucu"));
    }

    // "SELECT [DISTINCT|ALL] TOP n ..." becomes "SELECT [DISTINCT|ALL] ... LIMIT n", the LIMIT closing
    // the SELECT that the TOP belongs to (its parenthesis or the end of the statement).
    void rewriteTop(size_t top)
    {
        // TOP counts only directly after SELECT, with an optional DISTINCT or ALL between them.
        // Anywhere else it is a name and stays.
        size_t before = prevSignificant(top);
        if (isWord(before, "DISTINCT") || isWord(before, "ALL"))
            before = prevSignificant(before);
        if (!isWord(before, "SELECT"))
            return; // a column or table named TOP
        // count is the value token and last is the final token of the TOP clause: for "TOP 5" both
        // are "5"; for "TOP (5)" count is "5" and last is ")". "TOP (a+1)" has no ")" in that
        // place and is refused.
        size_t count = nextSignificant(top);
        size_t last = count;
        bool parenthesised = false;
        if (isPunct(count, u'(')) {
            parenthesised = true;
            count = nextSignificant(count);
            last = nextSignificant(count);
            if (!isPunct(last, u')'))
                refuse(QStringLiteral("TOP (ifade)"));
        }
        // Only a literal count is accepted: "TOP @n" and "TOP (@n)" are refused.
        if (count >= m_tokens.size() || m_tokens[count].kind != Tok::Number)
            refuse(QStringLiteral("sayı olmayan TOP değeri"));
        bool ok = false;
        // A Number token that is not a plain integer, such as "2.5" or "1e2", fails toLongLong and
        // is refused.
        const qlonglong n = text(count).toLongLong(&ok);
        if (!ok || n < 0)
            refuse(QStringLiteral("TOP ") + text(count));
        const size_t after = nextSignificant(last);
        // PERCENT and WITH TIES right after the count would change the result under a plain LIMIT,
        // so they are refused.
        if (isWord(after, "PERCENT"))
            refuse(QStringLiteral("TOP ... PERCENT"));
        if (isWord(after, "WITH") && isWord(nextSignificant(after), "TIES"))
            refuse(QStringLiteral("TOP ... WITH TIES"));
        Q_UNUSED(parenthesised);

        // Find where this SELECT ends.
        int depth = 0;
        size_t end = m_tokens.size();
        size_t lastSignificant = last;
        // Walks the significant tokens after the count. A ")" at depth 0 closes the parenthesis
        // around a subquery, and a ";" at depth 0 ends the statement. lastSignificant is the last
        // token inside, and the LIMIT goes after it. Example: "(SELECT TOP 1 a FROM t) x" becomes
        // "(SELECT  a FROM t LIMIT 1) x".
        for (size_t j = last + 1; j < m_tokens.size(); ++j) {
            if (!significant(j))
                continue;
            if (isPunct(j, u'(')) {
                ++depth;
            } else if (isPunct(j, u')')) {
                if (depth == 0) {
                    end = j;
                    break;
                }
                --depth;
            } else if (depth == 0 && isPunct(j, u';')) {
                end = j;
                break;
            } else if (depth == 0 && (isWord(j, "UNION") || isWord(j, "EXCEPT") || isWord(j, "INTERSECT"))) {
                // At the SELECT's own level, a LIMIT placed at the end would bound the whole
                // compound query rather than this member, so the construct is refused.
                refuse(QStringLiteral("UNION içinde TOP"));
            }
            lastSignificant = j;
        }
        Q_UNUSED(end);
        // Drops TOP, the count and everything between them (spaces, parentheses). The whitespace
        // after the count stays.
        for (size_t k = top; k <= last; ++k)
            m_drop[k] = true;
        // The whitespace after TOP n stays, so the columns keep their place.
        m_append[lastSignificant] += QStringLiteral(" LIMIT ") + QString::number(n);
    }

    // A reference to the caller's text, so a Translator must not outlive it. translateTsql uses a
    // temporary within one expression.
    const QString& m_sql;
    std::vector<Token> m_tokens;
    std::vector<bool> m_drop;
    std::vector<QString> m_replace;
    std::vector<QString> m_append;
};

} // namespace

QString translateTsql(const QString& sql)
{
    // A fresh Translator for each call, so no state carries from one statement to the next.
    return Translator(sql).run();
}

// The whole text must be one EXEC. The name may carry a [dbo]. prefix and brackets, and the
// arguments may only be "?" separated by commas. Example: "EXEC dbo.p ?, ?" gives {"p", 2}; "EXEC
// p" gives {"p", 0}; "EXEC p @a=?" gives nothing.
std::optional<ExecStatement> parseExec(const QString& sql)
{
    // Static, so it is compiled once and shared by every call.
    static const QRegularExpression call(
        QStringLiteral(
            "^\\s*EXEC(?:UTE)?\\s+(?:\\[?dbo\\]?\\.)?\\[?(\\w+)\\]?((?:\\s*\\?\\s*(?:,\\s*\\?\\s*)*)?);?\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = call.match(sql);
    if (!m.hasMatch())
        return std::nullopt;
    return ExecStatement{m.captured(1), int(m.captured(2).count(u'?'))};
}

std::optional<QVector<BatchStep>> parseCallBatch(const QString& sql)
{
    static const QRegularExpression start(QStringLiteral("^\\s*SET\\s+NOCOUNT\\s+ON\\s*;"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A batch must open with SET NOCOUNT ON. That part, before the first semicolon, is index 0 of
    // the split and is never looked at again.
    if (!start.match(sql).hasMatch())
        return std::nullopt;
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    static const QRegularExpression declare(
        QStringLiteral("^DECLARE\\s+@\\w+\\s+\\w+(\\s*\\(\\s*\\w+(\\s*,\\s*\\d+)?\\s*\\))?$"), options);
    static const QRegularExpression set(QStringLiteral("^SET\\s+(@\\w+)\\s*=\\s*\\?$"), options);
    static const QRegularExpression exec(
        QStringLiteral("^EXEC(?:UTE)?\\s+(?:\\[?dbo\\]?\\.)?\\[?(\\w+)\\]?(?:\\s+(.*))?$"), options);
    static const QRegularExpression argument(QStringLiteral("^(@\\w+)\\s*=\\s*(?:(\\?)|(@\\w+)(\\s+OUTPUT)?)$"),
                                             options);
    static const QRegularExpression plain(QStringLiteral("^(SELECT|INSERT|UPDATE|DELETE)\\b"), options);
    static const QRegularExpression xactAbort(QStringLiteral("^SET\\s+XACT_ABORT\\s+(ON|OFF)$"), options);
    static const QRegularExpression begin(QStringLiteral("^BEGIN\\s+TRY\\s+BEGIN\\s+TRAN(SACTION)?$"), options);
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+TRAN(SACTION)?)?$"), options);
    static const QRegularExpression catchStart(
        QStringLiteral(
            "^END\\s+TRY\\s+BEGIN\\s+CATCH\\s+IF\\s+@@TRANCOUNT\\s*>\\s*0\\s+ROLLBACK(\\s+TRAN(SACTION)?)?$"),
        options);
    static const QRegularExpression rethrow(QStringLiteral("^THROW$"), options);
    static const QRegularExpression catchEnd(QStringLiteral("^END\\s+CATCH$"), options);
    // Outside: no frame yet. Open: after BEGIN TRY BEGIN TRANSACTION. Committed: after COMMIT.
    // Catch: after the rollback line. Thrown: after THROW. Closed: after END CATCH. Only Outside
    // and Closed are accepted at the end.
    enum class Frame { Outside, Open, Committed, Catch, Thrown, Closed } frame = Frame::Outside;
    QVector<BatchStep> steps;
    // Splits at every semicolon, so the empty piece after a final ";" shows up here and is skipped
    // below.
    const QStringList statements = sql.split(u';');
    for (int i = 1; i < statements.size(); ++i) {
        const QString statement = statements[i].trimmed();
        // A DECLARE adds no step; a variable is known from its SET or its use. A SET XACT_ABORT is
        // skipped wherever it appears, including inside the CATCH block before THROW.
        if (statement.isEmpty() || declare.match(statement).hasMatch())
            continue;
        if (xactAbort.match(statement).hasMatch())
            continue;
        // The frame's parts in their order, once; the CATCH block holds nothing else.
        if (frame == Frame::Catch || frame == Frame::Thrown) {
            // Inside CATCH, only THROW and then END CATCH are accepted, in that order.
            if (frame == Frame::Catch && rethrow.match(statement).hasMatch())
                frame = Frame::Thrown;
            else if (frame == Frame::Thrown && catchEnd.match(statement).hasMatch())
                frame = Frame::Closed;
            else
                return std::nullopt;
            continue;
        }
        // Begin and commit become steps marked with their Frame, so the caller can open and commit
        // the transaction at those points. Begin is accepted only Outside and commit only while
        // Open, so a second frame or a commit without a begin rejects the batch.
        if (begin.match(statement).hasMatch() || commit.match(statement).hasMatch()) {
            const bool opening = begin.match(statement).hasMatch();
            if (frame != (opening ? Frame::Outside : Frame::Open))
                return std::nullopt;
            frame = opening ? Frame::Open : Frame::Committed;
            BatchStep step;
            step.text = statement;
            step.frame = opening ? BatchStep::Frame::Begin : BatchStep::Frame::Commit;
            steps << step;
            continue;
        }
        // The rollback line is accepted only directly after the commit, and it adds no step.
        if (catchStart.match(statement).hasMatch()) {
            if (frame != Frame::Committed)
                return std::nullopt;
            frame = Frame::Catch;
            continue;
        }
        if (frame == Frame::Committed)
            return std::nullopt; // a TRY block ends with its commit
        BatchStep step;
        step.text = statement;
        // SET @v = ? names its variable in upper case, so @o1 and @O1 are the same variable. An
        // EXEC collects its arguments. A plain SELECT, INSERT, UPDATE or DELETE is kept as text.
        // Anything else rejects the whole batch.
        if (const QRegularExpressionMatch m = set.match(statement); m.hasMatch()) {
            step.variable = m.captured(1).toUpper();
        } else if (const QRegularExpressionMatch e = exec.match(statement); e.hasMatch()) {
            step.procedure = e.captured(1);
            const QString list = e.captured(2).trimmed();
            if (!list.isEmpty())
                for (const QString& a : list.split(u',')) {
                    if (a.trimmed() == u'?') { // by position, as a single EXEC passes them
                        step.arguments.append(BatchArgument{});
                        continue;
                    }
                    const QRegularExpressionMatch m = argument.match(a.trimmed());
                    if (!m.hasMatch())
                        return std::nullopt;
                    step.arguments.append({m.captured(1), m.captured(3).toUpper(), m.hasCaptured(4)});
                }
        } else if (plain.match(statement).hasMatch()) {
            step.plain = true;
        } else {
            return std::nullopt;
        }
        steps << step;
    }
    // An unfinished frame, such as a BEGIN TRY with no CATCH, rejects the whole batch. "SET
    // NOCOUNT ON;" alone gives an empty list, not nothing.
    if (frame != Frame::Outside && frame != Frame::Closed)
        return std::nullopt;
    return steps;
}

} // namespace erp
