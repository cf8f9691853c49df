#pragma once
// The parameter block of the hub's blocking download path (CActUpdateMangr::DownloadProc,
// which nothing in the program calls): the action to fetch. The caller owns the block and
// keeps it alive for the call; observers receive the address of its item.

#include "ActItemData.h"

struct ActDownloadProcParam
{
    ActItemData item;
};
