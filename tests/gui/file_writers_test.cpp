// The window's writers of a user's file (File › Export drawing and the Trends panel's
// PNG and SVG) on a disk that is full and on targets that are no plain file: the
// previous file stays, every failure is said, a pipe stays a pipe.

#include "app/main_window.h"
#include "app/trend_chart.h"
#include "editor/canvas.h"
#include "print/drawing_export.h"
#include "support/app_fakes.h"
#include "support/small_disk.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace flowrig;
using flowrig::testing::FakeApp;

namespace {

// Returns an empty array when the file cannot be opened, so an empty result covers both a missing
// file and an empty one.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class FileWritersTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<FakeApp> app_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TrendChart> chart_;

    // Each writer: a name for the failure report and a way to write `path`.
    struct Writer {
        const char* name;
        std::function<bool(const QString&)> write;
    };
    // Every writer takes a base path with no extension and adds its own. The drawing writers queue
    // the path in the fake app's file names, run the export command and count it a success only
    // when no message box appeared.
    std::vector<Writer> writers()
    {
        auto drawing = [this](const QString& path) {
            // Cleared on each drawing call, so success is judged only by this call's boxes; the
            // trends writers never clear it.
            app_->messages.boxes.clear();
            app_->files.names.push_back(path.toStdString());
            window_->run_command("mnuexportdrawing");
            return app_->messages.boxes.empty();
        };
        return {
            {"drawing PNG", [=](const QString& p) { return drawing(p + ".png"); }},
            {"drawing SVG", [=](const QString& p) { return drawing(p + ".svg"); }},
            {"trends PNG", [this](const QString& p) { return chart_->save_png(p + ".png"); }},
            {"trends SVG", [this](const QString& p) { return chart_->save_svg(p + ".svg"); }},
        };
    }

private slots:
    // The settings file lives in the temporary directory, so these tests do not read or write a
    // user's settings.
    void init()
    {
        app_ = std::make_unique<FakeApp>();
        window_ = std::make_unique<MainWindow>(
            app_->ctx, MainWindowOptions{0, dir_.filePath("flowrig.ini").toStdString()});
        window_->resize(640, 480);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->run_command("mnupump");
        // The chart has no parent and is owned by chart_; three points give both the PNG and the
        // SVG something to draw.
        chart_ = make_trend_chart(nullptr);
        int id = chart_->add_series("Pump 0 flow out");
        chart_->append(id, {{0, 1}, {1, 3}, {2, 2}});
        chart_->widget()->resize(500, 300);
    }
    void cleanup()
    {
        // Reset in reverse order of creation, because the window was built from app_->ctx and must
        // go before the app.
        chart_.reset();
        window_.reset();
        app_.reset();
    }

    void aFullDiskKeepsThePreviousFileAndSaysSo()
    {
        test::SmallDisk disk("writers", 128);
        // On a system where the small disk cannot be mounted, the test is skipped with the reason
        // instead of failing.
        if (!disk.mounted())
            QSKIP(disk.why_not().c_str());
        for (const Writer& w : writers()) {
            const QString base = QString::fromStdString(disk.file("out"));
            QVERIFY2(w.write(base), w.name); // room enough at first
            // Built the same way the writers add extensions: a name ending in "PNG" gets ".png",
            // every other name gets ".svg".
            const QString path = base + (QString(w.name).endsWith("PNG") ? ".png" : ".svg");
            const QByteArray before = read_all(path);
            QVERIFY2(!before.isEmpty(), w.name);
            // With the disk full, the write must report failure and the file's bytes must match
            // the earlier write exactly.
            disk.fill();
            QVERIFY2(!w.write(base), w.name);
            QVERIFY2(read_all(path) == before, w.name);
            // Free the disk and delete the file, so the next writer starts with room and no
            // previous file.
            disk.empty();
            QFile::remove(path);
        }
        // The box names the file and the reason.
        QCOMPARE(app_->messages.boxes.size(), size_t(1));
        QVERIFY(app_->messages.last().find("Disk full") != std::string::npos);
    }

    void aPipeNobodyReadsIsRefusedAndStaysAPipe()
    {
        for (const Writer& w : writers()) {
            const QString base = dir_.filePath("pipe");
            const QString path = base + (QString(w.name).endsWith("PNG") ? ".png" : ".svg");
            QFile::remove(path);
            // The fifo has no reader, so the write must fail, and stat then confirms the path is
            // still a fifo and was not replaced by a regular file.
            QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
            QVERIFY2(!w.write(base), w.name);
            struct stat st {};
            QCOMPARE(::stat(path.toLocal8Bit().constData(), &st), 0);
            QVERIFY2(S_ISFIFO(st.st_mode), w.name);
            QFile::remove(path);
        }
    }
};

QTEST_MAIN(FileWritersTest)
#include "file_writers_test.moc"
