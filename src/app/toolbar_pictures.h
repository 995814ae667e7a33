#pragma once

#include "about/application_icon.h"

#include <QIcon>
#include <QString>

class QToolBar;

namespace flowrig {

// The toolbar's picture for an image key ("inew", "ipump", ...), drawn at the size
// asked for in device pixels, so it stays sharp at 16 and 24 pixels and on HiDPI
// screens. A null icon for an unknown key.
QIcon toolbar_picture(const QString& image_key);

// Give every toolbar action the picture of its "image_key" property.
void apply_toolbar_pictures(QToolBar* toolbar);

} // namespace flowrig
