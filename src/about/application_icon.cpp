#include "about/application_icon.h"

#include <QString>

// Resources live in the static GUI library, whose resource objects the linker keeps
// only when something names them; Q_INIT_RESOURCE must run outside a namespace.
static void flowrig_init_resources()
{
    Q_INIT_RESOURCE(appicon);
    Q_INIT_RESOURCE(help);
}

namespace flowrig {

void init_resources()
{
    static const bool done = (flowrig_init_resources(), true);
    (void)done;
}

QIcon application_icon()
{
    init_resources();
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/flowrig-%1.png").arg(side), QSize(side, side));
    return icon;
}

} // namespace flowrig
