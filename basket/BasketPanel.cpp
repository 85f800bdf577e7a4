#include "basket/BasketPanel.h"

#include "data/TDM.h"
#include "toolkit/ErrorBox.h"

#include <QScreen>

BasketPanel::BasketPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("Sepetim"), parent)
{
    setObjectName(QStringLiteral("basketPanel"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_lines = new BasketLines(BasketLines::Host::Search);
    setWidget(m_lines);
}

QRect BasketPanel::firstPlace(const QRect& area)
{
    QRect place(area.left() + 187, area.top() + 857, 1065, 173);
    place.setWidth(qMin(place.width(), area.width()));
    place.setHeight(qMin(place.height(), area.height()));
    place.moveLeft(qBound(area.left(), place.left(), area.right() - place.width() + 1));
    place.moveTop(qBound(area.top(), place.top(), area.bottom() - place.height() + 1));
    return place;
}

void BasketPanel::reveal()
{
    // The panel lists the data module's basket; it is read here only when nobody has read it yet. A failed
    // read is shown and the panel opens all the same.
    if (DM && !DM->BasketGet->isOpen())
        ErrorBox::guarded([this] { m_lines->reload(); });
    setVisible(true);
    if (!m_placed && isFloating()) {
        m_placed = true;
        const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
        setGeometry(screen ? firstPlace(screen->availableGeometry()) : QRect(187, 857, 1065, 173));
    }
    raise();
}
