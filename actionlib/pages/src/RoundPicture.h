#pragma once
// Pictures of people cut to a disc, as the comment and ranking rows draw them.
#include <QPixmap>
#include <QSize>

// A copy of picture of the given size that shows only where mask is transparent. The
// library's head mask (":/res/images/head_mask.png") is opaque outside a centred circle, so
// the picture keeps the disc and the corners become transparent. pictureMode tells whether
// the picture is stretched over the whole size or fitted into it; a null mask leaves the
// whole picture.
QPixmap roundPicture(const QPixmap& picture, const QSize& size, const QPixmap& mask, Qt::AspectRatioMode pictureMode);
