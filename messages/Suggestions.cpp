/*
 * Keeps two datasets on the shared connection: a parameterised select of the logged-in dealer's
 * and user's rows, which a data source exposes to a grid, and an insert that add runs before
 * re-reading that list.
 */
#include "messages/Suggestions.h"

#include "app/AppState.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/TDM.h"
#include "platform/Clock.h"

#include <QStringList>

Suggestions::Suggestions()
    : m_list(new DataSet(QStringLiteral("ADODataSet1"), DM->VelmData, DataSet::Kind::Command))
    , m_insert(new DataSet(QStringLiteral("OneriSikayetEkle"), DM->VelmData))
    , m_source(new DataSource(QStringLiteral("DataSource1"), m_list))
{
    m_list->setCommandText(QStringLiteral("SELECT * FROM B2B_ONERI_SIKAYET WHERE CARIID=:ID AND USERNAME=:NM"));
    m_insert->setSql(QStringLiteral("INSERT INTO B2B_ONERI_SIKAYET (CARIID,USERNAME,TARIHSAAT,BASLIK,KONU,ISNEW) "
                                    "VALUES (:CARIID,:USERNAME,:TARIHSAAT,:BASLIK,:KONU,0)"));
}

Suggestions::~Suggestions()
{
    // The data source is deleted before the list it was built on.
    delete m_source;
    delete m_insert;
    delete m_list;
}

QString Suggestions::messageText(const QString& typed)
{
    // An empty box gives an empty text rather than a lone CR LF.
    if (typed.isEmpty())
        return QString(); // no lines
    QString text;
    // Split on LF alone: "ab\ncd" becomes "ab\r\ncd\r\n", 8 characters; a trailing LF adds an
    // empty line, so "ab\n" becomes "ab\r\n\r\n".
    for (const QString& line : typed.split(u'\n'))
        text += line + QStringLiteral("\r\n");
    return text;
}

void Suggestions::open()
{
    // Closed first so that the new parameter values are used when it opens again.
    m_list->close();
    m_list->setParam(QStringLiteral("ID"), AppState::dealerId());
    m_list->setParam(QStringLiteral("NM"), AppState::machineUser());
    m_list->open();
}

void Suggestions::add(const QString& subject, const QString& typedMessage)
{
    m_insert->close();
    m_insert->setParam(QStringLiteral("CARIID"), AppState::dealerId());
    m_insert->setParam(QStringLiteral("USERNAME"), AppState::machineUser());
    m_insert->setParam(QStringLiteral("TARIHSAAT"), Clock::now());
    m_insert->setParam(QStringLiteral("BASLIK"), subject);
    m_insert->setParam(QStringLiteral("KONU"), messageText(typedMessage));
    // The statement fixes ISNEW at 0; open() re-reads the list so the new row shows.
    m_insert->execSql();
    open();
}
