/*
 * Diagnostic program that asserts nothing: it opens a main window on fake application services,
 * runs the "gand" command, drags pump 0's icon and logs the results, always returning 0.
 */
#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/canvas_scene.h"
#include "editor/design_editor.h"
#include "editor/icon_item.h"
#include "support/app_fakes.h"
#include "support/canvas_input.h"
#include <QTest>
#include <QTemporaryDir>
#include <QDebug>
using namespace flowrig;
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    testing::FakeApp fake;
    MainWindow w(fake.ctx, MainWindowOptions{0, dir.filePath("f.ini").toStdString()});
    w.show();
    QTest::qWaitForWindowExposed(&w);
    w.run_command("gand");
    Canvas& c = *w.canvas();
    IconItem* pump = c.icon(Kind::Pump, 0);
    QPoint at = testing::centre_of(c, *pump);
    // The point the drag starts from, and which control the canvas finds there, are logged before
    // anything moves.
    qDebug() << "centre" << at << "control" << c.control_at(at);
    testing::drag_to(c, *pump, QPoint(100, 300));
    qDebug() << "anchor" << QString::fromStdString(w.editor().sheet().at(19, 0).text()) << "mark" << QString::fromStdString(w.editor().sheet().at(32, 0).text()) << "pos" << pump->pos() << "boxes" << fake.messages.boxes.size();
    return 0;
}
