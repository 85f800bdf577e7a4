// The SQL Server grants of docs/sql/client-grants.sql against the program's own statements: every table, view,
// procedure and function a statement names is granted with the privilege the statement needs, and nothing is
// granted that no statement needs. The statements are read from the program's sources (their string literals,
// the procedure names given to the data module and the tables rows are posted to), so a new statement that
// reaches a new object fails here until the administrator's file says so.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Needs = QMap<QString, QMap<QString, QStringList>>; // object (upper case) -> privilege -> where

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

const QString Identifier = QStringLiteral(R"(\[?(?:dbo\]?\.\[?)?([A-Za-z_][A-Za-z0-9_]*)\]?)");

// The folders whose code talks to the ERP database (the embedded ERP itself is no part of the installed client).
Needs statementNeeds()
{
    Needs needs;
    const QDir root(QStringLiteral(B2B_SOURCE_DIR));
    const QStringList folders{QStringLiteral("app"),       QStringLiteral("data"),   QStringLiteral("login"),
                              QStringLiteral("catalogue"), QStringLiteral("orders"), QStringLiteral("account"),
                              QStringLiteral("messages"),  QStringLiteral("basket"), QStringLiteral("startup")};
    const QRegularExpression comment(QStringLiteral(R"(//[^\n]*)"));
    const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    const auto ci = QRegularExpression::CaseInsensitiveOption;
    const struct {
        QRegularExpression pattern;
        const char* privilege;
    } inText[] = {
        {QRegularExpression(QStringLiteral(R"(\bDELETE\s+FROM\s+)") + Identifier, ci), "DELETE"},
        {QRegularExpression(QStringLiteral(R"(\bINSERT\s+INTO\s+)") + Identifier, ci), "INSERT"},
        {QRegularExpression(QStringLiteral(R"(\bUPDATE\s+)") + Identifier + QStringLiteral(R"(\s+SET\b)"), ci),
         "UPDATE"},
        {QRegularExpression(QStringLiteral(R"((?<!DELETE )\b(?:FROM|JOIN)\s+)") + Identifier, ci), "SELECT"},
        {QRegularExpression(QStringLiteral(R"(\bEXEC(?:UTE)?\s+)") + Identifier, ci), "EXECUTE"},
        {QRegularExpression(QStringLiteral(R"(\bDBO\.([A-Za-z_][A-Za-z0-9_]*)\s*\()"), ci), "EXECUTE"},
    };
    const struct {
        QRegularExpression pattern;
        const char* privilege;
    } inCode[] = {
        {QRegularExpression(QStringLiteral(R"re(proc\(QStringLiteral\("\w+"\),\s*QStringLiteral\("(\w+)"\)\))re")),
         "EXECUTE"},
        {QRegularExpression(
             QStringLiteral(R"re(new StoredProc\(QStringLiteral\("\w+"\),[^;]*?QStringLiteral\("(\w+)"\))re")),
         "EXECUTE"},
        {QRegularExpression(QStringLiteral(R"re(setUpdateTable\(QStringLiteral\("(\w+)"\))re")), "UPDATE"},
    };
    for (const QString& folder : folders) {
        QDirIterator files(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString where = root.relativeFilePath(path);
            const QString code = readText(path).remove(comment);
            QStringList parts;
            for (auto m = literal.globalMatch(code); m.hasNext();)
                parts << m.next().captured(1);
            const QString text = parts.join(u' ').replace(QStringLiteral("\\r\\n"), QStringLiteral(" "));
            for (const auto& rule : inText)
                for (auto m = rule.pattern.globalMatch(text); m.hasNext();)
                    needs[m.next().captured(1).toUpper()][QString::fromLatin1(rule.privilege)] << where;
            for (const auto& rule : inCode)
                for (auto m = rule.pattern.globalMatch(code); m.hasNext();)
                    needs[m.next().captured(1).toUpper()][QString::fromLatin1(rule.privilege)] << where;
        }
    }
    return needs;
}

// "GRANT SELECT, UPDATE ON dbo.X TO role;" lines.
QMap<QString, QSet<QString>> grantsOf(const QString& sql)
{
    QMap<QString, QSet<QString>> grants;
    const QRegularExpression grant(QStringLiteral(R"(^GRANT\s+([A-Z, ]+?)\s+ON\s+dbo\.(\w+)\s+TO\s+\w+;)"),
                                   QRegularExpression::MultilineOption);
    for (auto m = grant.globalMatch(sql); m.hasNext();) {
        const QRegularExpressionMatch g = m.next();
        for (const QString& privilege : g.captured(1).split(u',', Qt::SkipEmptyParts))
            grants[g.captured(2).toUpper()].insert(privilege.trimmed());
    }
    return grants;
}

TEST(Grants, EveryStatementOfTheProgramIsCoveredAndNothingMoreIsGranted)
{
    const QString sql = readText(QStringLiteral(B2B_SOURCE_DIR "/docs/sql/client-grants.sql"));
    ASSERT_FALSE(sql.isEmpty());
    const QMap<QString, QSet<QString>> grants = grantsOf(sql);
    const Needs needs = statementNeeds();

    // The scan itself finds what it must: objects of each kind of statement.
    ASSERT_TRUE(needs.value(QStringLiteral("KRV_BASKET")).contains(QStringLiteral("DELETE")));
    ASSERT_TRUE(needs.value(QStringLiteral("B2B_ONERI_SIKAYET")).contains(QStringLiteral("INSERT")));
    ASSERT_TRUE(needs.value(QStringLiteral("SIP_HAR")).contains(QStringLiteral("UPDATE")));
    ASSERT_TRUE(needs.value(QStringLiteral("VW_SHM_HAREKET")).contains(QStringLiteral("SELECT")));
    ASSERT_TRUE(needs.value(QStringLiteral("MB_SIPARIS_INSUPD_DT")).contains(QStringLiteral("EXECUTE")));
    ASSERT_TRUE(needs.value(QStringLiteral("GET_ISKONTOLU_FIYAT")).contains(QStringLiteral("EXECUTE")));

    for (auto object = needs.cbegin(); object != needs.cend(); ++object)
        for (auto privilege = object->cbegin(); privilege != object->cend(); ++privilege)
            EXPECT_TRUE(grants.value(object.key()).contains(privilege.key()))
                << privilege.key().toStdString() << " on " << object.key().toStdString() << " is not granted; used in "
                << privilege->join(QStringLiteral(", ")).toStdString();
    for (auto object = grants.cbegin(); object != grants.cend(); ++object)
        for (const QString& privilege : *object)
            EXPECT_TRUE(needs.value(object.key()).contains(privilege))
                << privilege.toStdString() << " on " << object.key().toStdString()
                << " is granted but no statement needs it";
}

// The rule that reads the grants file, on a small text: several privileges on one line, and nothing else.
TEST(Grants, TheGrantLinesAreReadWithAllTheirPrivileges)
{
    const auto grants =
        grantsOf(QStringLiteral("-- GRANT DELETE ON dbo.X TO r;\nGRANT SELECT, UPDATE ON dbo.SIPARIS TO r;\n"
                                "GRANT EXECUTE ON dbo.stoksearch TO r;\nGO\n"));
    EXPECT_EQ(grants.size(), 2);
    EXPECT_EQ(grants.value(QStringLiteral("SIPARIS")),
              (QSet<QString>{QStringLiteral("SELECT"), QStringLiteral("UPDATE")}));
    EXPECT_EQ(grants.value(QStringLiteral("STOKSEARCH")), QSet<QString>{QStringLiteral("EXECUTE")});
}

} // namespace
