#pragma once
#include "wqlib_global.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The title row of the program's frameless dialogs: a title label and a close button.
// It only reports the close; the dialog decides what closing means.
class WQLIB_EXPORT MyTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit MyTitleBar(QWidget* parent = nullptr);
    ~MyTitleBar() override;

    QLabel* getTitleLabel() const { return m_pTitleLabel; }
    QPushButton* getCloseButton() const { return m_pCloseButton; }
    void setLayoutMargins(int left, int top, int right, int bottom);

signals:
    void sigClose();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_pLayout = nullptr;
    QLabel* m_pTitleLabel = nullptr;
    QPushButton* m_pCloseButton = nullptr;
};
