#pragma once
// A label that draws its own picture stretched over the whole label, with its caption on
// top (elided at the right by default), and reports every press. CCheckBoxLabel adds a
// check box in its corner.
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>

class CImageLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CImageLabel(QWidget* parent = nullptr);

    // Loads the file and keeps it scaled to the label's size at this call times scale;
    // a file that does not load keeps the previous picture.
    void setImage(QString const& path, Qt::AspectRatioMode mode, float scale);
    // Keeps the picture unchanged (not QLabel's pixmap).
    void setPixmap(QPixmap const& pixmap);
    QPixmap picture() const { return m_picture; }
    void setEnableElidedText(bool enable);

signals:
    void sigClick();

protected:
    // Passes the press on to the parent, then reports it.
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_elide = true;
};

class CCheckBoxLabel : public CImageLabel
{
    Q_OBJECT
public:
    explicit CCheckBoxLabel(QWidget* parent = nullptr);

    // Inside the label (edges included) the box goes to the point, else to (5, 5).
    void setCheckBoxPosition(QPoint const& point);
    QCheckBox* getCheckBox() { return &m_checkBox; }
    bool isChecked() const { return m_checkBox.isChecked(); }

signals:
    void stateChanged(int state);

private:
    QCheckBox m_checkBox;
};
