#pragma once

#include <QProxyStyle>

// The application's style for the grid, less the empty panels. The view asks for a row panel
// and then an item panel for every cell it draws; in the common styles both are empty unless the
// cell is selected, alternate or has a background of its own, yet Fusion works out its frame
// colours on every call first. On a full screen of cells that is a tenth of a millisecond each
// time the list is drawn.
class GridStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // The one instance the grids share; it follows the application's style.
    static GridStyle *shared();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // Whether the style draws anything for this cell panel (PE_PanelItemViewRow or PE_PanelItemViewItem).
    bool drawsPanel(PrimitiveElement element, const QStyleOption *option) const;

private:
    GridStyle() = default;
};
