/*
 * Builds the main window with recording messages and a settings file in a temporary folder, then
 * checks the toolbar's pictures. The actions that carry an "image_key" property must be exactly
 * the first fourteen on the toolbar. Each one is rendered at 16 and 24 pixels and at scales 1 and
 * 2, and each rendering must be partly, but not fully, inked. No two of them may give the same
 * 16-pixel image. A second slot checks that the application icon gives exact pixmaps at 16, 48 and
 * 256.
 */
#include "support/extras_fakes.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/toolbar_pictures.h"

#include <QAction>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

// How many pixels are not transparent.
int inked(const QImage& image)
{
    // Counts pixels whose alpha is above zero; a fully inked 16x16 image gives 256.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

} // namespace

class ToolbarPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void every_button_has_its_own_picture_at_every_size()
    {
        QTemporaryDir dir;
        ExtrasFakeMessages messages;
        AppContext ctx;
        ctx.messages = &messages;
        MainWindowOptions options;
        options.splash_ms = 0;
        // The settings file sits inside `dir`, so it is deleted along with the folder when the
        // test ends.
        options.settings_path = dir.filePath("flowrig.ini").toStdString();
        MainWindow window(ctx, options);
        QVERIFY(!window.windowIcon().isNull());

        // The fourteen keyed buttons come first; the run's own controls follow them.
        QList<QAction*> actions;
        for (QAction* a : window.toolbar()->actions())
            if (a->property("image_key").isValid())
                actions << a;
        QCOMPARE(actions.size(), 14);
        // Comparing the first fourteen actions with the filtered list, in order, proves that no
        // unkeyed action sits between the keyed ones.
        QCOMPARE(window.toolbar()->actions().mid(0, 14), actions);
        QSet<QByteArray> seen;
        for (QAction* a : actions) {
            const QString key = a->property("image_key").toString();
            QVERIFY2(!a->icon().isNull(), qPrintable(key));
            for (int side : {16, 24}) {
                for (qreal dpr : {1.0, 2.0}) {
                    const QPixmap pm = a->icon().pixmap(QSize(side, side), dpr);
                    const QImage image = pm.toImage();
                    // Drawn at the device pixels asked for, not scaled up afterwards.
                    QCOMPARE(image.size(), QSize(side, side) * dpr);
                    const int ink = inked(image);
                    // The picture must cover more than a tenth of its pixels and fewer than all of
                    // them. For 16 pixels at scale 1 that means between 26 and 255 pixels; at 24
                    // pixels and scale 2 (48x48) it means between 231 and 2303.
                    QVERIFY2(ink > image.width() * image.height() / 10 &&
                                 ink < image.width() * image.height(),
                             qPrintable(QString("%1 at %2").arg(key).arg(side)));
                }
            }
            const QImage small = a->icon().pixmap(16, 16).toImage();
            // The hash covers the raw bits of the default 16-pixel rendering, so two keys drawing
            // identical images give equal hashes and fail on the next check.
            const QByteArray hash = QCryptographicHash::hash(
                QByteArray(reinterpret_cast<const char*>(small.constBits()), small.sizeInBytes()),
                QCryptographicHash::Sha1);
            QVERIFY2(!seen.contains(hash), qPrintable(key + " looks like another picture"));
            seen.insert(hash);
        }
        // A key with no picture gives a null icon rather than a fallback image.
        QVERIFY(toolbar_picture("no such key").isNull());
    }

    void application_icon_has_its_sizes()
    {
        const QIcon icon = application_icon();
        // Each size must come back at exactly that size, so the icon has to supply a picture big
        // enough for 256.
        for (int side : {16, 48, 256})
            QCOMPARE(icon.pixmap(side, side).size(), QSize(side, side));
    }
};

QTEST_MAIN(ToolbarPicturesTest)
#include "toolbar_pictures_test.moc"
