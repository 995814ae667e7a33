#pragma once

#include <QIcon>

namespace flowrig {

// Make the compiled-in pictures and help pages available (once is enough).
void init_resources();

// The application's icon (window icon, About box, splash, desktop).
QIcon application_icon();

} // namespace flowrig
