#include "toolkit/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QString>

namespace Fonts {

void install()
{
    static const bool installed = [] {
        for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            const QString file = QString::fromLatin1(path);
            if (QFile::exists(file))
                QFontDatabase::addApplicationFont(file);
        }
        return true;
    }();
    (void)installed;
}

} // namespace Fonts
