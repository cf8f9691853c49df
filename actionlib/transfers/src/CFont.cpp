/*
 * Copies a font with its pixel or point size shifted by change, never below 1, and sets the weight
 * to bold or normal.
 */
#include "CFont.h"

QFont CFont::getFont(QFont const& font, int change, bool bold)
{
    QFont result(font);
    if (font.pixelSize() >= 0)
        result.setPixelSize(qMax(1, font.pixelSize() + change));
    else
        result.setPointSize(qMax(1, font.pointSize() + change));
    result.setWeight(bold ? QFont::Bold : QFont::Normal);
    return result;
}
