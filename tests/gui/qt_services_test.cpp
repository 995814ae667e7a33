/*
 * Tests the window's message boxes and file dialogs with Qt's test tools. One test shows a Yes/No
 * box built by make_message_box and checks that only a button closes it. The other fills a
 * Qt-drawn file dialog through set_name_filters with open_filters, then checks each filter's
 * caption and which sample names it lets through.
 */
#include "app/file_commands.h"
#include "app/qt_services.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTest>

using namespace flowrig;

// The window's own message boxes and file dialogs.
class QtServicesTest : public QObject {
    Q_OBJECT

private slots:
    void yesNoQuestionStaysUntilAnswered()
    {
        auto box =
            make_message_box("Save current file ? ", "Flowrig", MsgIcon::None, MsgButtons::YesNo);
        box->show();
        // Key events are sent only once the box is exposed, so the Esc below really reaches a
        // shown window.
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // A question has no cancel: neither Esc nor the close box answers it.
        QTest::keyClick(box.get(), Qt::Key_Escape);
        QVERIFY(box->isVisible());
        box->close();
        QVERIFY(box->isVisible());
        // Neither Esc nor close is recorded as a click, so the question is still unanswered here.
        QVERIFY(!box->clickedButton());
        box->button(QMessageBox::No)->click();
        QVERIFY(!box->isVisible());
        QCOMPARE(box->result(), int(QMessageBox::No));
    }

    void allFilesListsNamesWithoutADot()
    {
        QFileDialog dialog;
        // Only the Qt-drawn dialog has the fileTypeCombo and QFileSystemModel children that the
        // test looks up.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        set_name_filters(dialog, open_filters());
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types);
        // The captions show as written.
        QCOMPARE(types->itemText(0), QString("All Files (*.*)"));
        QCOMPARE(types->itemText(1), QString("Text Files(*.txt)"));
        QCOMPARE(types->itemText(2), QString("Data Files (*.pro)"));
        // What each filters by.
        const QStringList names = {"README", "notes.txt", "design.pro"};
        const QStringList listed[3] = {names, {"notes.txt"}, {"design.pro"}};
        auto* model = dialog.findChild<QFileSystemModel*>();
        QVERIFY(model);
        for (int i = 0; i < 3; ++i) {
            // Selecting a filter sets the model's name filters, and QDir::match then tells whether
            // a name would be listed. README, having no dot, is expected only under the first
            // filter.
            dialog.selectNameFilter(dialog.nameFilters()[i]);
            for (const QString& name : names)
                QVERIFY2(QDir::match(model->nameFilters(), name) == listed[i].contains(name),
                         qPrintable(QString("filter %1, %2").arg(i).arg(name)));
        }
    }
};

QTEST_MAIN(QtServicesTest)
#include "qt_services_test.moc"
