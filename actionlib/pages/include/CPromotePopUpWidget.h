#pragma once
// The promotion pop-up: a small frameless window over the main window that shows a
// promotion scheme's cover picture, with a 12 x 12 close button in its top-left corner.
// A left-button press on the picture asks for the action library tab (sigSwitchTab(1)),
// then for the promotion page (sigOnImageClicked), and hides the pop-up. It takes half its
// parent's size when it is made, and is reused for every later picture.
#include "VEXActionLibGlobal.h"
#include "VEXWidget.h"

#include <QPixmap>
#include <QString>

class QPushButton;
namespace Ui {
class CPromotePopUpWidget;
}

class VEXACTIONLIB_EXPORT CPromotePopUpWidget : public VEXWidget
{
    Q_OBJECT
public:
    // The main window; the pop-up's size is taken from it.
    explicit CPromotePopUpWidget(QWidget* parent);
    ~CPromotePopUpWidget() override;

    // Shows the picture at path: the default picture of the resource folder for an empty
    // path, the display picture when it does not load, nothing when that fails too.
    void updateImage(const QString& path);
    void showCloseButton();
    // The picture shown (null when none loaded).
    QPixmap shownPicture() const { return m_pixmap; }

signals:
    void sigOnImageClicked();
    void sigSwitchTab(int nTabId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void init();

    QPushButton* m_pbClose = nullptr;
    QPixmap m_pixmap;
    Ui::CPromotePopUpWidget* m_ui = nullptr;
};
