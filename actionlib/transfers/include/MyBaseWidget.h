#pragma once
// A frameless, translucent top-level window with a title bar of a close button and a
// title. The close button runs the virtual OnClose, which closes (hides) the window; a
// subclass replaces it to do something else. Nothing in the program builds one.
#include "VEXActionLibGlobal.h"

#include <QWidget>

class Ui_MyBaseWidget;

class VEXACTIONLIB_EXPORT MyBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyBaseWidget(QWidget* parent = nullptr);
    ~MyBaseWidget() override;

    virtual void OnClose();

protected:
    void setDefaultStyle();
    void paintEvent(QPaintEvent* event) override;

private slots:
    // Connected by name to the close button.
    void on_PushButton_close_clicked();

private:
    Ui_MyBaseWidget* m_ui = nullptr;
};
