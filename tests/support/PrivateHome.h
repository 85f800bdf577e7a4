#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// Points HOME at a temporary folder for the life of the object, so what a test does to the user's files (the
// data protection key in Qt's test folders under HOME) cannot reach another test program running at the same
// time, such as the same program under the other locale.
class PrivateHome
{
public:
    PrivateHome()
        : m_old(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }
    ~PrivateHome() { qputenv("HOME", m_old); }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString path() const { return m_home.path(); }
    bool isValid() const { return m_home.isValid(); }

private:
    QTemporaryDir m_home;
    QByteArray m_old;
};
