#include "app/export_commands.h"

#include "app/main_window.h"
#include "editor/canvas.h"
#include "print/drawing_export.h"

#include <QAction>
#include <QBuffer>

namespace flowrig {

std::vector<FileFilter> drawing_filters()
{
    return {{"PNG image (*.png)", "*.png"}, {"SVG drawing (*.svg)", "*.svg"}};
}

void export_drawing_command(MainWindow& window)
{
    AppContext& ctx = window.context();
    std::optional<std::string> name = ctx.files->save_file_name(drawing_filters(), "png");
    if (!name || name->empty())
        return;
    QString failure;
    if (!export_drawing(*window.canvas(), QString::fromStdString(*name), &failure))
        ctx.msg().warning("The drawing could not be written to " + *name + ": " +
                          failure.toStdString());
}

void copy_drawing_command(MainWindow& window)
{
    Canvas& canvas = *window.canvas();
    QImage image = drawing_image(canvas, canvas.devicePixelRatioF());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    window.context().clipboard->set_png(png.toStdString());
}

void wire_export(MainWindow& window)
{
    MainWindow* w = &window;
    QObject::connect(window.menu().mnuexportdrawing, &QAction::triggered, w,
                     [w] { export_drawing_command(*w); });
    QObject::connect(window.menu().mnucopydrawing, &QAction::triggered, w,
                     [w] { copy_drawing_command(*w); });
}

} // namespace flowrig
