/*
 * Paints the slider as usual, then lays a translucent window-coloured shade over the groove from
 * the arrived position to its right end; setArrived clamps to the range and repaints only when the
 * value changes.
 */
#include "ui/kit/track_bar.h"

#include <QPainter>
#include <QStyleOptionSlider>

TrackBar::TrackBar(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , m_arrived(maximum())
{
}

void TrackBar::setArrived(int value)
{
    value = qBound(minimum(), value, maximum());
    if (value == m_arrived)
        return;
    m_arrived = value;
    update();
}

void TrackBar::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    // Nothing to shade when everything has arrived, and an empty range would divide by zero below.
    if (m_arrived >= maximum() || maximum() <= minimum())
        return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // Example: groove at left 10, 200 px wide, range 0..100, arrived 25 gives 10 + 200*25/100 =
    // 60; the qint64 product keeps wide ranges from overflowing int.
    const int from
        = groove.left() + int(qint64(groove.width()) * (m_arrived - minimum()) / (maximum() - minimum()));
    QColor shade = palette().color(QPalette::Window);
    shade.setAlpha(170);
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(from, groove.top()), groove.bottomRight()), shade);
}
