/*
 * Holds the promotion schemes as pointers in a list and deletes each one in its destructor.
 * Callers look schemes up by id, or take the first non-null one.
 */
#include "CActionLibDataPool.h"

CActionLibDataPool::~CActionLibDataPool()
{
    // Each scheme is deleted here, so a pointer handed to addBusinessPromoteData must not be
    // deleted elsewhere.
    for (BusinessPromoteData*& scheme : m_listBusinessPromoteData) {
        delete scheme;
        scheme = nullptr;
    }
    m_listBusinessPromoteData.clear();
}

void CActionLibDataPool::addBusinessPromoteData(BusinessPromoteData* pData)
{
    // Duplicates are found by pointer, not by scheme id. Two objects with the same id are both
    // kept, and lookups return the earlier.
    if (!pData || isBusinessPromoteItemExist(pData))
        return;
    m_listBusinessPromoteData.append(pData);
}

bool CActionLibDataPool::isBusinessPromoteItemExist(BusinessPromoteData* pData) const
{
    return pData && m_listBusinessPromoteData.contains(pData);
}

QString CActionLibDataPool::getBusinessPromoteName(int schemeId) const
{
    const BusinessPromoteData* scheme = getBusinessPromoteItemById(schemeId);
    return scheme ? scheme->schemeName : QString();
}

BusinessPromoteData* CActionLibDataPool::getBusinessPromoteItemById(int schemeId) const
{
    for (BusinessPromoteData* scheme : m_listBusinessPromoteData) {
        if (scheme && scheme->schemeId == schemeId)
            return scheme;
    }
    return nullptr;
}

BusinessPromoteData* CActionLibDataPool::getFirstBusinessPromoteItem() const
{
    for (BusinessPromoteData* scheme : m_listBusinessPromoteData) {
        if (scheme)
            return scheme;
    }
    return nullptr;
}
