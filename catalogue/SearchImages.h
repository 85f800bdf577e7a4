#pragma once

#include <QIcon>
#include <QString>

// The pictures of the search window, drawn rather than shipped: stock status, campaign mark, picture mark
// and the context menu's icons.
namespace SearchImages {
QIcon stockStatus(const QString& status); // "VAR", "YOK", "SINIRLI", "TEDARİK"
QIcon campaign();
QIcon pictureMark(bool hasPicture);
QIcon menuPicture();
QIcon menuBasket();
QIcon menuHistory();
QIcon arrow(bool left);
} // namespace SearchImages
