// The core's table of the property dialogs' fields (behind flowrig-run --set) against
// the dialogs themselves: every field of every kind, set once in the dialog and Applied,
// once through the table, from the same record, must give the same boxes and the same
// records, the neighbours' included; what the field's keys refuse when typed, --set
// refuses with their box.

#include "support/dialogs_fakes.h"

#include "model/item_fields.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>

using namespace flowrig;
using namespace flowrig::testing;

namespace {

struct FieldCase {
    Kind kind;
    const ItemField* field;
    std::string value;
};

std::vector<FieldCase> all_cases()
{
    std::vector<FieldCase> cases;
    for (Kind kind : kAllKinds) {
        for (const ItemField& f : fields_of(kind).fields) {
            std::vector<std::string> values;
            switch (f.form) {
            case FieldForm::Text:
            case FieldForm::Number:
                values = {"2", "1", "-1", "20", "7.5", "1e999", "abc", "0 "};
                break;
            case FieldForm::Check: values = {"0", "1"}; break;
            case FieldForm::Options:
                for (const OptionChoice& o : f.options)
                    values.push_back(o.name);
                break;
            case FieldForm::Link:
                values = {"Select", kind == Kind::Pump ? "Vessel 20" : "Pump 20",
                          kind == Kind::Vessel ? "Pump 1.5" : "Vessel 1.5"};
                for (Kind other : kAllKinds)
                    if (other != kind)
                        values.push_back(std::string(kind_name(other)) + " 3");
                break;
            }
            for (const std::string& v : values)
                cases.push_back({kind, &f, v});
        }
    }
    return cases;
}

const std::vector<FieldCase>& cases()
{
    static const std::vector<FieldCase> all = all_cases();
    return all;
}

bool same_sheet(const Flowsheet& a, const Flowsheet& b, QString& where)
{
    for (int s = 0; s < kSlotCount; ++s)
        for (int x = 0; x < kAttributeCount; ++x)
            if (!(a.at(x, s) == b.at(x, s))) {
                where = QString("slot %1 attribute %2: %3 / %4")
                            .arg(s)
                            .arg(x)
                            .arg(QString::fromStdString(a.at(x, s).text()))
                            .arg(QString::fromStdString(b.at(x, s).text()));
                return false;
            }
    return true;
}

// The user's way to the value: paste (or type) into a field, click a box or an
// option, type a kind into a combo and paste (or type) its number.
void set_in_dialog(PropertyDialog* d, const ItemField& f, const std::string& value,
                   bool typed = false)
{
    QString v = QString::fromStdString(value);
    auto enter = [&](const char* name, const QString& text) {
        if (typed)
            type_into(d, name, text);
        else
            paste_into(d, name, text);
    };
    switch (f.form) {
    case FieldForm::Text:
    case FieldForm::Number: enter(f.control, v); break;
    case FieldForm::Check: {
        auto* box = d->findChild<QCheckBox*>(f.control);
        if (box->isChecked() != (value == "1"))
            click(d, f.control);
        break;
    }
    case FieldForm::Options:
        for (size_t i = 0; i < f.options.size(); ++i)
            if (value == f.options[i].name) {
                // On its circle: a short caption leaves the button's middle unclickable.
                QRadioButton* b = option(d, f.control, int(i));
                QStyleOptionButton o;
                o.initFrom(b);
                QRect circle = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, b);
                QTest::mouseClick(b, Qt::LeftButton, {}, circle.center());
            }
        break;
    case FieldForm::Link: {
        size_t space = value.rfind(' ');
        type_into_combo(d, f.combo, v.left(int(std::min(space, value.size()))));
        if (space != std::string::npos)
            enter(f.control, QString::fromStdString(value.substr(space + 1)));
        break;
    }
    }
}

} // namespace

class ItemFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { quiet_offscreen_warnings(); }

    void each_field_applies_as_the_dialog_does_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(cases().size()); ++i) {
            const FieldCase& c = cases()[i];
            QTest::newRow(qPrintable(
                QString("%1.%2=%3")
                    .arg(kind_name(c.kind), c.field->name, QString::fromStdString(c.value))))
                << i;
        }
    }
    void each_field_applies_as_the_dialog_does()
    {
        QFETCH(int, row);
        const FieldCase& c = cases()[row];
        const int number = 2;
        DialogBench bench;
        // The item as a first Apply of the dialog's defaults leaves it; every field
        // but the one set then holds what the record holds.
        PropertyDialog* d = bench.open(c.kind, number);
        apply(d);
        QVERIFY(bench.messages.boxes.empty());
        Flowsheet before = bench.sheet();

        set_in_dialog(d, *c.field, c.value);
        QVERIFY2(bench.messages.boxes.empty(), "the dialog refused the edit");
        apply(d);
        std::vector<RecordingMessages::Box> expected = bench.messages.boxes;
        Flowsheet expected_sheet = bench.sheet();
        // Apply took it: --set still refuses what the field's keys refuse when typed,
        // once, with their box, and stores nothing.
        if (expected.empty()) {
            set_in_dialog(d, *c.field, c.value, true);
            if (!bench.messages.boxes.empty()) {
                expected = {bench.messages.boxes[0]};
                QCOMPARE(expected[0].text, std::string(kWrongInput));
                expected_sheet = before;
            }
        }

        fakes::RecordingMessages messages;
        Flowsheet sheet = before;
        std::optional<Refusal> refused = apply_field(sheet, c.kind, number, *c.field, c.value);
        if (refused)
            show_refusal(messages, *refused);

        QCOMPARE(messages.boxes.size(), expected.size());
        for (size_t i = 0; i < messages.boxes.size(); ++i) {
            QCOMPARE(messages.boxes[i].text, expected[i].text);
            QCOMPARE(messages.boxes[i].title, expected[i].title);
            QCOMPARE(messages.boxes[i].icon, expected[i].icon);
        }
        QCOMPARE(!refused, messages.boxes.empty());
        QString where;
        QVERIFY2(same_sheet(sheet, expected_sheet, where), qPrintable(where));
    }

    // The combos refuse the dialog's own kind when it is picked; --set refuses it
    // with the same box and stores nothing.
    void own_kind_is_refused_with_the_combos_box()
    {
        for (Kind kind : kAllKinds) {
            const ItemField& input = *find_field(kind, "input");
            DialogBench bench;
            PropertyDialog* d = bench.open(kind, 0);
            pick(d, input.combo, kind_name(kind));
            fakes::RecordingMessages messages;
            Flowsheet sheet = bench.sheet();
            std::optional<Refusal> refused =
                apply_field(sheet, kind, 0, input, std::string(kind_name(kind)) + " 1");
            QVERIFY(refused);
            show_refusal(messages, *refused);
            QCOMPARE(messages.boxes.size(), size_t(1));
            QCOMPARE(bench.messages.boxes.size(), size_t(1));
            QCOMPARE(messages.boxes[0].text, bench.messages.boxes[0].text);
            QCOMPARE(messages.boxes[0].title, bench.messages.boxes[0].title);
            QString where;
            QVERIFY2(same_sheet(sheet, bench.sheet(), where), qPrintable(where));
        }
    }
};

QTEST_MAIN(ItemFieldsTest)
#include "item_fields_test.moc"
