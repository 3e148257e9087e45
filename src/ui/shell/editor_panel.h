#pragma once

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
