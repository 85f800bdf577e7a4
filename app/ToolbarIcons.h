#pragma once

#include <QIcon>
#include <QPixmap>

// The pictures of the main window: drawn here, so they stay sharp at any scale and need no files.
namespace ToolbarIcons {

enum class Picture { Search, Campaign, Basket, Statement, Orders, Suggestions, Settings, Exit, Close };

QIcon icon(Picture picture, int size = 32);
QPixmap pixmap(Picture picture, int size, qreal devicePixelRatio = 1.0);
// The work area's backdrop when the login window gives none.
QPixmap backdrop(QSize size);

} // namespace ToolbarIcons
