/*
 * Writes the canvas drawing to a file, or puts it on the clipboard as PNG, and hooks both commands
 * to the main window's menu. The export asks the chooser for a name, then hands the canvas and the
 * name to export_drawing, which reports a failure as text. The copy renders an image and encodes
 * it in memory.
 */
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

void export_drawing_command(Canvas& canvas, FileChooser& files, Messages& messages)
{
    std::optional<std::string> name = files.save_file_name(drawing_filters(), "png");
    // A cancelled dialog and an empty name both end quietly, without a message.
    if (!name || name->empty())
        return;
    QString failure;
    if (!export_drawing(canvas, QString::fromStdString(*name), &failure))
        messages.warning("The drawing could not be written to " + *name + ": " +
                         failure.toStdString());
}

void copy_drawing_command(Canvas& canvas, Clipboard& clipboard)
{
    // The image is rendered at the canvas's pixel ratio, so on a screen scaled by 2 it has twice
    // the pixels along each side.
    QImage image = drawing_image(canvas, canvas.devicePixelRatioF());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the byte array through the buffer, with no file involved.
    image.save(&buffer, "PNG");
    clipboard.set_png(png.toStdString());
}

void wire_export(MainWindow& window)
{
    AppContext& ctx = window.context();
    Canvas* canvas = window.canvas();
    QObject::connect(window.menu().mnuexportdrawing, &QAction::triggered, canvas,
                     [canvas, &ctx] { export_drawing_command(*canvas, *ctx.files, ctx.msg()); });
    QObject::connect(window.menu().mnucopydrawing, &QAction::triggered, canvas,
                     [canvas, &ctx] { copy_drawing_command(*canvas, *ctx.clipboard); });
}

} // namespace flowrig
