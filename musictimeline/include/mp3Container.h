#pragma once
// Holds the timeline widget above its horizontal scroll bar and keeps the two in step:
// the widget announces its range and start cell, the scroll bar moves the start cell.
#include <QWidget>

class MP3Widget;
class QScrollBar;
class Ui_mp3Container;

class mp3Container : public QWidget
{
    Q_OBJECT
public:
    explicit mp3Container(QWidget* parent = nullptr);
    ~mp3Container() override;

    MP3Widget* GetMP3Widget() const { return m_pMP3Widget; }
    QScrollBar* GetScrollBar() const { return m_pScrollBar; }

public slots:
    void OnRangeChanged(int min, int max, int nStep);
    void OnCellIndexChanged(int index);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Ui_mp3Container* ui;
    MP3Widget* m_pMP3Widget;
    QScrollBar* m_pScrollBar;
};
