#pragma once
// The process-wide pool of promotion schemes. The web-service client builds each scheme
// record once and announces it; the home page keeps every announced scheme here, and the
// promotion page and the upload dialog refer to the same objects. The pool owns what it
// holds: releasing it deletes every scheme, so a page's pointer to a scheme is valid only
// while the pool lives. GUI thread only.
//
// Reached through wqLib::wqSingletonT<CActionLibDataPool>::getInstance(); Release() drops
// the pool, and the next use makes a new, empty one.
#include "PromotionRecords.h"
#include "VEXActionLibGlobal.h"
#include "wqSingleton.h"

#include <QList>
#include <QString>

class VEXACTIONLIB_EXPORT CActionLibDataPool : public wqLib::wqSingletonT<CActionLibDataPool>
{
    friend class wqLib::wqSingletonT<CActionLibDataPool>;

public:
    ~CActionLibDataPool() override;

    // Takes the scheme into the pool unless this very pointer is held already (two records
    // with the same schemeId are two schemes).
    void addBusinessPromoteData(BusinessPromoteData* pData);
    bool isBusinessPromoteItemExist(BusinessPromoteData* pData) const;
    // The name of the first scheme added with that id; empty when none has it.
    QString getBusinessPromoteName(int schemeId) const;
    // The first scheme added with that id, or null.
    BusinessPromoteData* getBusinessPromoteItemById(int schemeId) const;
    // The scheme added first, or null for an empty pool (the pop-up and the promotion
    // banner open the promotion page for it).
    BusinessPromoteData* getFirstBusinessPromoteItem() const;

private:
    CActionLibDataPool() = default;

    QList<BusinessPromoteData*> m_listBusinessPromoteData; // in the order they were added
};
