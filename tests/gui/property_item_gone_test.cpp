// A property dialog left open on an item that then goes (deleted, Clear all, New):
// its Apply refuses with a box and stores nothing, so the item does not come back
// and no neighbour is linked to it.

#include "support/dialogs_fakes.h"

#include "app/main_window.h"
#include "editor/canvas.h"
#include "editor/icon_item.h"
#include "editor/label_item.h"
#include "support/canvas_input.h"

#include <QDir>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

// One row per kind: the main window command that places one, the dialog's object name, the output
// combo and number field, and the expected refusal text.
struct KindRow {
    Kind kind;
    const char* insert; // the toolbar button that places one
    const char* dialog; // the dialog's object name
    const char* output; // its output combo and number field
    const char* output_number;
    const char* gone; // the refusal
};

// Every message names item 1, because the test acts on the second item of each kind and leaves
// item 0 in place.
constexpr KindRow kKinds[] = {
    {Kind::Pump, "gand", "adprop", "item_out_equip", "num_out_item",
     "Pump No. 1 no longer exists, nothing was applied"},
    {Kind::Vessel, "nand", "nandprop", "vess_output_equip", "vess_output_num",
     "Vessel No. 1 no longer exists, nothing was applied"},
    {Kind::ControlValve, "orgate", "orgateprop", "output_2_item", "output_2_num",
     "Control Valve No. 1 no longer exists, nothing was applied"},
    {Kind::DivertValve, "ngate", "ngateprop", "dv_output_1", "output_num_1",
     "Divert Valve No. 1 no longer exists, nothing was applied"},
    {Kind::Flowmeter, "nor", "notorprop", "flow_out_item", "flow_num_out",
     "Flowmeter No. 1 no longer exists, nothing was applied"},
};

// The three ways the item disappears while its dialog stays open.
enum class Gone { Deleted, ClearAll, New };

} // namespace

class PropertyItemGoneTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quiet_offscreen_warnings(); }

    // Crosses each of the five kinds with each of the three Gone cases, giving 15 rows.
    void apply_refuses_for_an_item_that_is_gone_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("gone");
        for (int i = 0; i < int(std::size(kKinds)); ++i) {
            const char* kind = kind_name(kKinds[i].kind);
            QTest::newRow(qPrintable(QString("%1 deleted").arg(kind))) << i << int(Gone::Deleted);
            QTest::newRow(qPrintable(QString("%1 Clear all").arg(kind)))
                << i << int(Gone::ClearAll);
            QTest::newRow(qPrintable(QString("%1 New").arg(kind))) << i << int(Gone::New);
        }
    }
    void apply_refuses_for_an_item_that_is_gone()
    {
        QFETCH(int, row);
        QFETCH(int, gone);
        const KindRow& k = kKinds[row];
        RecordingMessages messages;
        AppContext ctx;
        ctx.messages = &messages;
        MainWindowOptions options;
        options.splash_ms = 0;
        options.settings_path = QDir::temp().filePath("flowrig_item_gone_test.ini").toStdString();
        MainWindow window(ctx, options);
        window.show();

        // Item 1 of the kind (item 0 stays), and a neighbour it names as output.
        window.run_command(k.insert);
        window.run_command(k.insert);
        // Pump is used for vessels and Vessel for the other kinds, so the neighbour's kind never
        // matches the item's own kind, which its type combo would refuse.
        const Kind neighbour = k.kind == Kind::Vessel ? Kind::Pump : Kind::Vessel;
        window.run_command(neighbour == Kind::Vessel ? "nand" : "gand");
        IconItem* icon = window.canvas()->icon(k.kind, 1);
        testing::send_mouse(*window.canvas(), QEvent::MouseButtonPress,
                            testing::centre_of(*window.canvas(), *icon), Qt::RightButton);
        auto* d = window.findChild<PropertyDialog*>(k.dialog);
        QVERIFY(d && d->isVisible());
        // Names the neighbour's item 0 as the output, so an Apply that did store would link the
        // neighbour.
        pick(d, k.output, kind_name(neighbour));
        type_into(d, k.output_number, "0");

        switch (Gone(gone)) {
        case Gone::Deleted:
            window.run_command("mnuedititem");
            // In delete mode, double-clicking the icon removes the item.
            testing::double_click_on(*window.canvas(), *icon);
            break;
        case Gone::ClearAll: window.run_command("mnuclearall"); break;
        case Gone::New:
            // The single queued answer declines saving the current sheet before New.
            messages.answers = {MsgAnswer::No}; // "No" to saving
            window.run_command("mnunew");
            break;
        }
        QVERIFY(!icon->isVisible());
        // Snapshots the whole sheet, so the check below can compare every cell of every slot.
        const Flowsheet before = window.editor().sheet();
        messages.boxes.clear();

        apply(d);
        // Exactly one box, the warning naming the gone item, and every cell is left as it was.
        QCOMPARE(messages.boxes.size(), size_t(1));
        QCOMPARE(messages.last(), std::string(k.gone));
        QCOMPARE(messages.boxes[0].icon, MsgIcon::Warning);
        for (int s = 0; s < kSlotCount; ++s)
            for (int a = 0; a < kAttributeCount; ++a)
                QVERIFY2(window.editor().sheet().at(a, s) == before.at(a, s),
                         qPrintable(QString("cell %1 of slot %2").arg(a).arg(s)));
        // The icon stays hidden, so the item does not come back.
        QVERIFY(!icon->isVisible());
    }

    // The same dialog, pointed at an item that is there again, applies as before.
    void retargeting_to_a_placed_item_applies_again()
    {
        RecordingMessages messages;
        AppContext ctx;
        ctx.messages = &messages;
        MainWindowOptions options;
        options.splash_ms = 0;
        options.settings_path = QDir::temp().filePath("flowrig_item_gone_test.ini").toStdString();
        MainWindow window(ctx, options);
        window.show();
        window.run_command("gand");
        window.run_command("gand");
        // Places two pumps, opens the dialog on the second, and deletes the second in delete mode.
        IconItem* first = window.canvas()->icon(Kind::Pump, 0);
        IconItem* second = window.canvas()->icon(Kind::Pump, 1);
        testing::send_mouse(*window.canvas(), QEvent::MouseButtonPress,
                            testing::centre_of(*window.canvas(), *second), Qt::RightButton);
        auto* d = window.findChild<PropertyDialog*>("adprop");
        window.run_command("mnuedititem");
        testing::double_click_on(*window.canvas(), *second);
        // After the right press on the first pump, Apply stores for pump 0 with no box, and the
        // deleted pump 1 stays unconfigured.
        testing::send_mouse(*window.canvas(), QEvent::MouseButtonPress,
                            testing::centre_of(*window.canvas(), *first), Qt::RightButton);
        messages.boxes.clear();
        apply(d);
        QVERIFY(messages.boxes.empty());
        QVERIFY(window.editor().sheet().at(attr::kConfigured, slot_of(Kind::Pump, 0)).is_true());
        QVERIFY(!window.editor().sheet().at(attr::kConfigured, slot_of(Kind::Pump, 1)).is_true());
    }
};

QTEST_MAIN(PropertyItemGoneTest)
#include "property_item_gone_test.moc"
