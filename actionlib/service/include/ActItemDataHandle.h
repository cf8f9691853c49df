#pragma once
// CActItemDataHandle: the text fields of an action-package upload form, made from an action
// record. The save-and-upload road sends them, with the packed package and the uploader's id,
// through CActUpdateMangr::saveFileActInfoToServer.

#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

class VEXACTIONLIB_EXPORT CActItemDataHandle
{
public:
    CActItemDataHandle() = default;
    ~CActItemDataHandle() = default;

    // Empties fields, then writes the record's fields under their web-service keys: numbers
    // as decimal digits and only when not 0, texts as UTF-8 and only when not empty.
    // "strUndefindNetActKey" holds the local package path, else the braced guid;
    // "actionDownloadTime" the bytes already downloaded, else the download count. The
    // package size and address, the resource, and the user's id, name and picture are
    // never written.
    static void ActItemDataToMapStrType(const ActItemData& item, MapStringDataType& fields);
};
