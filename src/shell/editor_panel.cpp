/*
 * Makes every editor frame placed in the editor panel fill the whole panel, and supplies an empty
 * editor frame, hidden at first, for tables without an editor of their own, which only remembers
 * the table it was given.
 */
#include "shell/editor_panel.h"

#include <QChildEvent>

EditorPanel::EditorPanel(QWidget* parent)
    : QWidget(parent)
{
}

void EditorPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Top-level windows parented to the panel are skipped and keep their own geometry.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->setGeometry(rect());
}

void EditorPanel::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Sizing on both events lets a new frame fill the panel at once instead of waiting for the
    // next resize.
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
        if (auto* widget = qobject_cast<QWidget*>(event->child()); widget && !widget->isWindow())
            widget->setGeometry(rect());
    }
}

Ted_empty::Ted_empty(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ed_empty"));
    hide();
}

void Ted_empty::setParentWindow(QObject* parent)
{
    // A parent that is not a widget makes qobject_cast yield null, which leaves the frame without
    // a parent widget.
    setParent(qobject_cast<QWidget*>(parent));
}

void Ted_empty::detachFromParent()
{
    hide();
}

void Ted_empty::bringToFront()
{
    raise();
}

void Ted_empty::showFrame()
{
    show();
}

void Ted_empty::hideFrame()
{
    hide();
}

void Ted_empty::setTarget(QObject*)
{
}

void Ted_empty::LoadTable(LX_TABLE* table)
{
    m_table = table;
}

void Ted_empty::LeaveTable()
{
    m_table = nullptr;
}
