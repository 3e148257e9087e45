#pragma once

#include "model/table_editor.h"

#include <QWidget>

// The editor area `pnl_editor` of the main window: every editor frame placed in it fills it
// (the frames are its direct child widgets; the visible one is in front).
class EditorPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorPanel(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
};

// The frame for tables without an editor of their own (`Ted_empty`): an empty panel.
class Ted_empty : public QWidget, public TableEditor {
    Q_OBJECT
public:
    explicit Ted_empty(QWidget* parent = nullptr);

    void setParentWindow(QObject* parent) override;
    void detachFromParent() override;
    void bringToFront() override;
    void showFrame() override;
    void hideFrame() override;
    void setTarget(QObject* target) override;
    void LoadTable(LX_TABLE* table) override;
    void LeaveTable() override;

    LX_TABLE* table() const { return m_table; }

private:
    LX_TABLE* m_table = nullptr;
};
