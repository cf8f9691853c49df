#pragma once
// Export mark of VEXActionLib. Its modules are built with hidden visibility, so only the
// classes, functions and globals marked here are visible to the program that loads it.
#include <QtCore/qglobal.h>

#define VEXACTIONLIB_EXPORT Q_DECL_EXPORT
