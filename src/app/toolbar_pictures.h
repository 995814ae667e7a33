#pragma once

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

// Make the compiled-in pictures and help pages available (once is enough).
void init_resources();

// The application's icon (window icon, About box, desktop).
QIcon application_icon();

} // namespace flowrig
