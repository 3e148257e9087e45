/*
 * Stretches each direct child widget that is not a window over the whole panel, both when the
 * panel is resized and when a child arrives.
 */
#include "ui/shell/editor_panel.h"

#include <QChildEvent>

EditorPanel::EditorPanel(QWidget* parent)
    : QWidget(parent)
{
}

void EditorPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->setGeometry(rect());
}

void EditorPanel::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Polished children are sized as well as added ones, so a child gets the panel's rect again
    // when it is polished after being added.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
        if (auto* widget = qobject_cast<QWidget*>(event->child()); widget && !widget->isWindow())
            widget->setGeometry(rect());
    }
}
