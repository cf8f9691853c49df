#include "UIMusicLayer.h"

#include "LayerTypes.h"

#include <QCoreApplication>

int CUIMusicLayer::GetType()
{
    return ACTION_LAYER_MUSIC;
}

QString CUIMusicLayer::GetLayerName()
{
    return QCoreApplication::translate("CUIMusicLayer", "");
}
