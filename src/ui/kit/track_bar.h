#pragma once

#include <QSlider>

// A horizontal track bar that also shows how much of what it tracks is there: the part of the
// groove past that point is shaded (a message still downloading while it plays).
class TrackBar final : public QSlider {
    Q_OBJECT
public:
    explicit TrackBar(QWidget* parent = nullptr);

    // The part that is there, as a value of the track bar's range; the maximum: all of it.
    void setArrived(int value);
    int arrived() const { return m_arrived; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_arrived;
};
