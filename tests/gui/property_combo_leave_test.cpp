// The type combos when the user leaves a typed text: typed text is stored as typed,
// only a pick from the list (or the control valve input's check of every change)
// refuses the dialog's own kind, and a refusal shows one box.

#include "support/dialogs_fakes.h"
#include "support/dialogs_layout.h"

#include <QFocusEvent>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

// The record cell each combo of kCombos stores its text in, in the same order.
constexpr int kComboCells[] = {
    attr::kInputKind, attr::kOutputKind, attr::kInputKind,   attr::kOutputKind,
    attr::kInputKind, attr::kOutputKind, attr::kInputKind,   attr::kOutputKind,
    attr::kInputKind, attr::kOutputKind, attr::kOutput2Kind,
};
static_assert(std::size(kComboCells) == std::size(kCombos));

// The focus leaving a widget as the window system reports it.
void focus_out(QWidget* widget, Qt::FocusReason reason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(widget, &out);
}

// A message box that, like a real modal one, takes the focus from the window
// behind it while it is up.
struct FocusTakingMessages : RecordingMessages {
    QWidget* window = nullptr;
    MsgAnswer show(std::string_view text, std::string_view title, MsgIcon icon,
                   MsgButtons buttons) override
    {
        if (window && window->focusWidget())
            focus_out(window->focusWidget(), Qt::ActiveWindowFocusReason);
        return RecordingMessages::show(text, title, icon, buttons);
    }
};

enum class Leave { Return, Tab, ClickApply };

} // namespace

class PropertyComboLeaveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quiet_offscreen_warnings(); }

    // Typing the own kind and leaving the field (Return, Tab, or a click on Apply,
    // which takes the focus first) keeps the text; Apply stores it and links nothing.
    void typed_own_kind_is_stored_as_typed_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("leave");
        for (int i = 0; i < int(std::size(kCombos)); ++i) {
            if (kCombos[i].checks_typed_text)
                continue; // refused as it is typed (below)
            QTest::newRow(qPrintable(QString("%1 Return").arg(kCombos[i].name)))
                << i << int(Leave::Return);
            QTest::newRow(qPrintable(QString("%1 Tab").arg(kCombos[i].name)))
                << i << int(Leave::Tab);
            QTest::newRow(qPrintable(QString("%1 click Apply").arg(kCombos[i].name)))
                << i << int(Leave::ClickApply);
        }
    }
    void typed_own_kind_is_stored_as_typed()
    {
        QFETCH(int, row);
        QFETCH(int, leave);
        const ComboInfo& info = kCombos[row];
        const QString own = kind_name(info.kind);
        DialogBench bench;
        PropertyDialog* d = bench.open(info.kind, 3);
        QComboBox* c = combo(d, info.name);
        type_into_combo(d, info.name, own);

        switch (Leave(leave)) {
        case Leave::Return: QTest::keyClick(c->lineEdit(), Qt::Key_Return); break;
        case Leave::Tab: focus_out(c, Qt::TabFocusReason); break;
        case Leave::ClickApply: focus_out(c, Qt::MouseFocusReason); break;
        }
        QVERIFY(bench.messages.boxes.empty());
        QCOMPARE(c->currentText(), own);

        Flowsheet before = bench.sheet();
        apply(d);
        QVERIFY(bench.messages.boxes.empty());
        int s = slot_of(info.kind, 3);
        QCOMPARE(bench.cell(kComboCells[row], s), Cell(own.toStdString()));
        QVERIFY(bench.cell(attr::kConfigured, s).is_true());
        // Nothing else's record changed: the own kind links nothing.
        for (int other = 0; other < kSlotCount; ++other)
            for (int a = 0; a < kAttributeCount; ++a)
                if (other != s)
                    QVERIFY(bench.cell(a, other) == before.at(a, other));
    }

    // A pick of the own kind is still refused when the text was typed before.
    void picking_the_typed_own_kind_is_refused_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(std::size(kCombos)); ++i)
            if (!kCombos[i].checks_typed_text)
                QTest::newRow(kCombos[i].name) << i;
    }
    void picking_the_typed_own_kind_is_refused()
    {
        QFETCH(int, row);
        const ComboInfo& info = kCombos[row];
        const QString own = kind_name(info.kind);
        DialogBench bench;
        PropertyDialog* d = bench.open(info.kind, 0);
        QComboBox* c = combo(d, info.name);
        type_into_combo(d, info.name, own);
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        pick(c, own);
        QCOMPARE(bench.messages.boxes.size(), size_t(1));
        QCOMPARE(c->currentText(), QString("Select"));
    }

    // "Control Valve" typed into the control valve's input: one box, even though
    // the box takes the focus from the combo while it is up.
    void typed_control_valve_shows_one_box()
    {
        DialogBench bench;
        FocusTakingMessages messages;
        bench.use_messages(messages);
        PropertyDialog* d = bench.open(Kind::ControlValve, 0);
        messages.window = d;
        QComboBox* input = combo(d, "input_1_item");
        type_into_combo(d, "input_1_item", "Control Valve");
        QCOMPARE(messages.boxes.size(), size_t(1));
        QCOMPARE(messages.last(),
                 std::string("Error : Cannot have same equipment type connected !"));
        QCOMPARE(input->currentText(), QString("Select"));
        // Leaving the reset field afterwards asks nothing more.
        focus_out(input, Qt::TabFocusReason);
        QCOMPARE(messages.boxes.size(), size_t(1));
    }
};

QTEST_MAIN(PropertyComboLeaveTest)
#include "property_combo_leave_test.moc"
