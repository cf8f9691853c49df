#pragma once
// The editor layout's option host: a never-shown widget that remembers the current layer
// option panel (not owned) and passes data model updates on to it.
#include "ILayerOption.h"

#include <QWidget>

class Ui_CUILayerOptions;

class CUILayerOptions : public QWidget, public ILayerOption
{
    Q_OBJECT
public:
    explicit CUILayerOptions(QWidget* parent = nullptr);
    ~CUILayerOptions() override;

    bool Connect(QWidget* parent) override;
    void ReleaseConnection() override;
    QWidget* GetWidget() override { return this; }
    void SetOptionHandler(ILayerOptionHandler* handler) override;
    void SetMusicOptionSources(ILayerOptionHandler*, int, void*, int, int) override {}
    void DeleteMusicResource(ILayerOptionHandler*) override {}
    ILayerOptionHandler* GetOptionHandler() override { return m_pOptionHandler; }
    void SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                   int frameIndex) override;
    void ResetState() override { m_pOptionHandler = nullptr; }
    void OnDeletOptionHandler(ILayerOptionHandler* handler) override;

private:
    Ui_CUILayerOptions* m_pUi;
    ILayerOptionHandler* m_pOptionHandler = nullptr;
};
