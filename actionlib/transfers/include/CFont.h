#pragma once
#include <QFont>

class CFont
{
public:
    CFont() = default;

    // A copy of the font, its size (pixels when it has a pixel size, else points) changed
    // by change but at least 1, bold (weight 75) or normal (50).
    static QFont getFont(QFont const& font, int change, bool bold);
};
