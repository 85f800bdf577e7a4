#pragma once

#include <QString>

// The folder of the running executable. Login.ini, Update.exe, Temp and the runtime files live here.
// Tests point it at a temporary folder.
class ProgramFolder
{
public:
    static QString path();
    static QString filePath(const QString& fileName);
    static void setPath(const QString& folder); // empty: back to the executable's folder
};
