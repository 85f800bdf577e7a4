#pragma once

#include "platform/ProgramFolder.h"

#include <QTemporaryDir>

// A fresh, empty program folder for one test; the program's folder points there while it lives.
class TempProgramFolder
{
public:
    TempProgramFolder() { ProgramFolder::setPath(m_dir.path()); }
    ~TempProgramFolder() { ProgramFolder::setPath(QString()); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
