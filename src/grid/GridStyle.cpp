#include "GridStyle.h"

#include <QApplication>
#include <QStyleOptionViewItem>

GridStyle *GridStyle::shared()
{
    // Made with no base, the proxy makes and owns its own instance of the application's style.
    static GridStyle *style = new GridStyle;
    return style;
}

bool GridStyle::drawsPanel(PrimitiveElement element, const QStyleOption *option) const
{
    if (element != PE_PanelItemViewRow && element != PE_PanelItemViewItem)
        return true;
    const QString name = baseStyle()->name();
    if (name != QLatin1String("fusion") && name != QLatin1String("windows"))
        return true;
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
    if (!item)
        return true;
    // What those styles fill: the selection, the alternate row, the cell's own background.
    if (item->state & State_Selected)
        return true;
    if (element == PE_PanelItemViewRow)
        return item->features & QStyleOptionViewItem::Alternate;
    return item->backgroundBrush.style() != Qt::NoBrush;
}

void GridStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    if (drawsPanel(element, option))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}
