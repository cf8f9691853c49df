#pragma once
// The layer layout's play-tools form (play and stop buttons, position fields, progress).
// It is built hidden and carries no behaviour.
#include <QWidget>

class Ui_CUIMainLayerLayoutToolsWidget;

class CUIMainLayerLayoutToolsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CUIMainLayerLayoutToolsWidget(QWidget* parent = nullptr);
    ~CUIMainLayerLayoutToolsWidget() override;

private:
    Ui_CUIMainLayerLayoutToolsWidget* m_pUi;
};
