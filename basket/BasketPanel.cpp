#include "basket/BasketPanel.h"

#include "data/TDM.h"
#include "toolkit/ErrorBox.h"

BasketPanel::BasketPanel(QWidget* parent)
    : QDockWidget(QStringLiteral("Sepetim"), parent)
{
    setObjectName(QStringLiteral("basketPanel"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    m_lines = new BasketLines(BasketLines::Host::Search);
    setWidget(m_lines);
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
        setGeometry(187, 857, 1065, 173);
    }
    raise();
}
