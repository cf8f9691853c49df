#pragma once
#include "wqlib_global.h"

#include <QToolButton>

// A small battery picture: an outline filled to the charge level, with a flash while the
// battery charges. Nothing is drawn inside until a level is set.
class WQLIB_EXPORT CBatteryIcon : public QToolButton
{
    Q_OBJECT
public:
    explicit CBatteryIcon(QWidget* parent = nullptr);
    ~CBatteryIcon() override;

    // level: charge in percent (clamped to 0..100); charging: non-zero while charging.
    void setBattery(int level, int charging);
    int level() const { return m_nLevel; }
    bool isCharging() const { return m_bCharging; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nLevel = -1; // -1: unknown
    bool m_bCharging = false;
};
