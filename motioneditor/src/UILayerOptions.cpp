/*
 * A layer option panel widget built from its designer form and handed out by a factory. It holds
 * at most one option handler, passes action block data on to that handler when one is set, and
 * drops the handler when told that very handler is being deleted.
 */
#include "UILayerOptions.h"

#include "ILayerOptionHandler.h"
#include "ui_UILayerOptions.h"

bool CreateLayerOption(ILayerOption** out)
{
    if (!out)
        return false;
    *out = new CUILayerOptions;
    return true;
}

CUILayerOptions::CUILayerOptions(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui_CUILayerOptions)
{
    m_pUi->setupUi(this);
}

CUILayerOptions::~CUILayerOptions()
{
    delete m_pUi;
}

bool CUILayerOptions::Connect(QWidget*)
{
    m_pOptionHandler = nullptr;
    return true;
}

void CUILayerOptions::ReleaseConnection()
{
    disconnect();
    // The panel deletes itself, so the caller's pointer dangles once this returns.
    delete this;
}

void CUILayerOptions::SetOptionHandler(ILayerOptionHandler* handler)
{
    if (handler != m_pOptionHandler)
        m_pOptionHandler = handler;
}

void CUILayerOptions::SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                                int frameIndex)
{
    if (m_pOptionHandler)
        m_pOptionHandler->SetActionBlockDataManager(manager, groupId, frameIndex);
}

void CUILayerOptions::OnDeletOptionHandler(ILayerOptionHandler* handler)
{
    if (handler == m_pOptionHandler)
        m_pOptionHandler = nullptr;
}
