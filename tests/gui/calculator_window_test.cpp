/*
 * Qt Test suite that drives CalculatorWindow through its buttons, typed keys and clipboard.
 * FakeMessages records every message box and FakeClipboard holds plain text. init builds a fresh
 * window before each test function and cleanup destroys it, so no test sees another's display,
 * memory or mode. Keys are found by object name, so the names in the tables are what the window
 * has to expose. Expected readouts are the exact strings shown, including the trailing point of an
 * unfinished entry, such as "0." or "42.".
 */
#include "calculator/ui/calculator_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using namespace flowrig;

namespace {

struct RecordedBox {
    std::string text;
    std::string title;
    MsgIcon icon;
};

// Records the text, title and icon of each box and answers Ok whatever buttons were asked for, so
// the window goes on as if the user had confirmed.
class FakeMessages : public Messages {
public:
    MsgAnswer show(std::string_view text, std::string_view title, MsgIcon icon, MsgButtons) override
    {
        boxes.push_back({std::string(text), std::string(title), icon});
        return MsgAnswer::Ok;
    }
    std::vector<RecordedBox> boxes;
};

class FakeClipboard : public Clipboard {
public:
    std::string text() override { return contents; }
    void set_text(const std::string& text) override { contents = text; }
    std::string contents;
};

} // namespace

class CalculatorWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void window_has_its_caption_and_start_values();
    void every_key_has_its_caption();
    void clicks_drive_the_engine_data();
    void clicks_drive_the_engine();
    void typed_keys_act_as_their_keys_data();
    void typed_keys_act_as_their_keys();
    void escape_clears_and_keeps_the_window_open();
    void division_by_zero_shows_its_box();
    void copy_and_paste_use_the_clipboard();
    void pasted_word_is_refused_by_a_function();
    void f1_asks_for_help();
    void mode_and_hype_switch_indicators_and_captions();
    void constants_fill_the_description_line();
    void reopening_starts_from_the_start_values();

private:
    QPushButton* key(const char* name) const;
    QString readout() const;
    void click(const QStringList& names);

    FakeMessages messages_;
    FakeClipboard clipboard_;
    int help_calls_ = 0;
    // The window refers to messages_ and clipboard_. They are declared earlier, so they are
    // destroyed after it.
    std::unique_ptr<CalculatorWindow> window_;
};

void CalculatorWindowTest::init()
{
    // The fakes are members reused across test functions, so they are emptied before each new
    // window.
    messages_.boxes.clear();
    clipboard_.contents.clear();
    help_calls_ = 0;
    window_ = std::make_unique<CalculatorWindow>(messages_, clipboard_);
    // Every F1 press is counted through the help_requested signal.
    connect(window_.get(), &CalculatorWindow::help_requested, this, [this] { ++help_calls_; });
    window_->show();
}

void CalculatorWindowTest::cleanup() { window_.reset(); }

QPushButton* CalculatorWindowTest::key(const char* name) const
{
    // Returns null with a warning when there is no key of that name. click and the tests check for
    // this.
    auto* button = window_->findChild<QPushButton*>(QLatin1String(name));
    if (!button)
        qWarning("no key %s", name);
    return button;
}

QString CalculatorWindowTest::readout() const
{
    // Dereferenced without a check; window_has_its_caption_and_start_values is the test that
    // verifies the Readout exists.
    return window_->findChild<QLineEdit*>(QStringLiteral("Readout"))->text();
}

void CalculatorWindowTest::click(const QStringList& names)
{
    for (const QString& name : names) {
        QPushButton* button = key(name.toLatin1().constData());
        // On failure this returns from click only; the test is already marked failed.
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void CalculatorWindowTest::window_has_its_caption_and_start_values()
{
    QCOMPARE(window_->objectName(), QStringLiteral("Calculator"));
    QCOMPARE(window_->windowTitle(),
             QStringLiteral("Calculator                                F1 for HELP"));
    QVERIFY(!window_->isModal());
    QVERIFY(!(window_->windowFlags() & Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window_->minimumSize(), window_->maximumSize());

    auto* display = window_->findChild<QLineEdit*>(QStringLiteral("Readout"));
    QVERIFY(display);
    QCOMPARE(display->text(), QStringLiteral("0."));
    QVERIFY(display->isReadOnly());
    QVERIFY(display->alignment() & Qt::AlignRight);

    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("nlabel")));
    // At start the degree indicator shows, and the radian and Hype indicators are hidden.
    QVERIFY(!window_->findChild<QLabel*>(QStringLiteral("ldeg"))->isHidden());
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("lrad"))->isHidden());
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("hyp"))->isHidden());
}

void CalculatorWindowTest::every_key_has_its_caption()
{
    const std::pair<const char*, const char*> keys[] = {
        {"Number(0)", "0"},
        {"Number(9)", "9"},
        {"Decimal", "."},
        {"Operator(0)", "/"},
        {"Operator(1)", "+"},
        {"Operator(2)", "X"},
        {"Operator(3)", "-"},
        {"Operator(4)", "="},
        {"Percent", "%"},
        {"pm", "+/-"},
        {"Cancel", "C"},
        {"CancelEntry", "CE"},
        {"mc1", "M1"},
        {"mc4", "M4"},
        {"mr1", "Mr1"},
        {"mr4", "Mr4"},
        {"Command2", "Copy"},
        {"Command3", "Paste"},
        {"mo", "Mode"},
        {"ccdone", "e&Xit"},
        {"sqrt", "Sqrt"},
        {"sqr", "Sqr"},
        {"on1", "1/x"},
        {"xfact", "x!"},
        {"log10", "Log"},
        {"lnce", "ln"},
        {"ex", "e^x"},
        {"p10", "10^x"},
        {"fixit", "fix"},
        {"ceng", "Eng"},
        {"ccpi", "Pi"},
        {"ccsin", "sinx"},
        {"cccos", "cosx"},
        {"sinin", "invsinx"},
        {"cosin", "invcosx"},
        {"hy", "Hype"},
        {"ypx", "y^x"},
        {"expc", "Exp"},
        {"lght", "Light"},
        {"Command1", "Mp/Me"},
        {"curie_const", "Curie"},
        {"epson", "\xce\xb5"},
        {"ce", "e"},
        {"facon", "F"},
    };
    for (const auto& [name, caption] : keys) {
        QPushButton* button = key(name);
        QVERIFY2(button, name);
        QCOMPARE(button->text(), QString::fromUtf8(caption));
    }
    // Every physical constant's control name must also be the object name of a key.
    for (const PhysicalConstant& c : physical_constants())
        QVERIFY2(key(c.control), c.control);
}

void CalculatorWindowTest::clicks_drive_the_engine_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("display");
    const QString n = QStringLiteral("Number(%1)");
    QTest::newRow("5 + 3 =") << QStringList{n.arg(5), "Operator(1)", n.arg(3), "Operator(4)"}
                             << "8";
    QTest::newRow("- 4 X 2 =") << QStringList{"Operator(3)", n.arg(4), "Operator(2)", n.arg(2),
                                              "Operator(4)"}
                               << "-8";
    // CE clears only the 9 and keeps 5 and the pending +, so 5 + 3 gives 8.
    QTest::newRow("5 + 9 CE 3 =") << QStringList{n.arg(5),      "Operator(1)", n.arg(9),
                                                 "CancelEntry", n.arg(3),      "Operator(4)"}
                                  << "8";
    // A recalled memory shows as an entry with its trailing point, while results of = show without
    // one.
    QTest::newRow("5 M1 C Mr1") << QStringList{n.arg(5), "mc1", "Cancel", "mr1"} << "5.";
    QTest::newRow("2 y^x 3 =") << QStringList{n.arg(2), "ypx", n.arg(3), "Operator(4)"} << "8";
    // 2 Exp 3 with the sign flipped is 2 × 10^-3, which is 0.002.
    QTest::newRow("2 Exp 3 +/- =")
        << QStringList{n.arg(2), "expc", n.arg(3), "pm", "Operator(4)"} << "0.002";
    // The default mode is degrees, so 30 gives a sine close to 0.5.
    QTest::newRow("30 sinx") << QStringList{n.arg(3), n.arg(0), "ccsin"} << "0.50000000000003";
    QTest::newRow("Mode 0 cosx") << QStringList{"mo", n.arg(0), "cccos"} << "1";
    // x! of 5.2 shows 120, the factorial of 5.
    QTest::newRow("5 . 2 x!") << QStringList{n.arg(5), "Decimal", n.arg(2), "xfact"} << "120";
}

void CalculatorWindowTest::clicks_drive_the_engine()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, display);
    click(keys);
    QCOMPARE(readout(), display);
    // None of these sequences raises a message box.
    QVERIFY(messages_.boxes.empty());
}

void CalculatorWindowTest::typed_keys_act_as_their_keys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("display");
    QTest::newRow("digits and point") << "12.5"
                                      << "12.5";
    QTest::newRow("plus and equals") << "5+3="
                                     << "8";
    QTest::newRow("times as X") << "6*7="
                                << "42";
    QTest::newRow("divide") << "6/4="
                            << "1.5";
    // * is typed for the X key. A leading -, or a - right after an operator, begins a negative
    // number instead of a subtraction.
    QTest::newRow("minus first") << "-4*2="
                                 << "-8";
    QTest::newRow("minus after operator") << "5*-3="
                                          << "-15";
    // The result 20 is 10 percent of 200.
    QTest::newRow("percent") << "200*10%="
                             << "20";
    // A second + completes the first addition and shows 8 before the next operand is typed.
    QTest::newRow("chained") << "5+3+"
                             << "8";
}

void CalculatorWindowTest::typed_keys_act_as_their_keys()
{
    QFETCH(QString, typed);
    QFETCH(QString, display);
    QTest::keyClicks(window_.get(), typed);
    QCOMPARE(readout(), display);
}

void CalculatorWindowTest::escape_clears_and_keeps_the_window_open()
{
    QTest::keyClicks(window_.get(), "5+9");
    QTest::keyClick(window_.get(), Qt::Key_Delete); // CE keeps the pending addition
    QCOMPARE(readout(), QStringLiteral("0."));
    QTest::keyClick(window_.get(), Qt::Key_3);
    QTest::keyClick(window_.get(), Qt::Key_Return);
    QCOMPARE(readout(), QStringLiteral("8"));
    QTest::keyClicks(window_.get(), "+2");
    // Keypad Enter, which carries KeypadModifier, finishes the sum just as Return does.
    QTest::keyClick(window_.get(), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(readout(), QStringLiteral("10"));

    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QCOMPARE(readout(), QStringLiteral("0."));
    QVERIFY(window_->isVisible());
    // Escape empties the pending operation, so the operand count is back to 0, and the window
    // stays open.
    QCOMPARE(window_->state().operand_count, 0);
}

void CalculatorWindowTest::division_by_zero_shows_its_box()
{
    QTest::keyClicks(window_.get(), "1/0=");
    QCOMPARE(messages_.boxes.size(), size_t(1));
    QCOMPARE(messages_.boxes[0].text, std::string("Can't divide by zero"));
    QCOMPARE(messages_.boxes[0].title, std::string("Calculator"));
    // After the box, the display keeps the first operand as an entry: "1.".
    QCOMPARE(readout(), QStringLiteral("1."));
}

void CalculatorWindowTest::copy_and_paste_use_the_clipboard()
{
    QTest::keyClicks(window_.get(), "42");
    QTest::keyClick(window_.get(), Qt::Key_C, Qt::ControlModifier);
    // Copy puts the display text on the clipboard as shown, including the trailing point.
    QCOMPARE(clipboard_.contents, std::string("42."));
    QCOMPARE(readout(), QStringLiteral("42.")); // Ctrl+C is not a "C"

    clipboard_.contents = "7.5";
    QTest::keyClick(window_.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(readout(), QStringLiteral("7.5"));

    clipboard_.contents = "1836.152701";
    click({"Command3"});
    QCOMPARE(readout(), QStringLiteral("1836.152701"));
    click({"sqr", "Command2"});
    // 1836.152701 squared is 3371456.74139…, and the copy holds it to 14 significant digits.
    QCOMPARE(clipboard_.contents, std::string("3371456.7413896"));
}

void CalculatorWindowTest::pasted_word_is_refused_by_a_function()
{
    clipboard_.contents = "abc";
    click({"Command3"});
    // The pasted text is shown unchecked. The next function finds no number, warns, and resets the
    // display to "0.".
    QCOMPARE(readout(), QStringLiteral("abc"));
    click({"sqrt"});
    QCOMPARE(messages_.boxes.size(), size_t(1));
    QCOMPARE(messages_.boxes[0].text, std::string("Error ! check Display"));
    QCOMPARE(messages_.boxes[0].title, std::string("Calulator"));
    QVERIFY(messages_.boxes[0].icon == MsgIcon::Warning);
    QCOMPARE(readout(), QStringLiteral("0."));
}

void CalculatorWindowTest::f1_asks_for_help()
{
    QTest::keyClick(window_.get(), Qt::Key_F1);
    QCOMPARE(help_calls_, 1);
    // F1 only emits help_requested and leaves the display as it was.
    QCOMPARE(readout(), QStringLiteral("0."));
}

void CalculatorWindowTest::mode_and_hype_switch_indicators_and_captions()
{
    auto* deg = window_->findChild<QLabel*>(QStringLiteral("ldeg"));
    auto* rad = window_->findChild<QLabel*>(QStringLiteral("lrad"));
    auto* hyp = window_->findChild<QLabel*>(QStringLiteral("hyp"));

    // Mode toggles between the degree and radian indicators.
    click({"mo"});
    QVERIFY(deg->isHidden());
    QVERIFY(!rad->isHidden());
    click({"mo"});
    QVERIFY(!deg->isHidden());
    QVERIFY(rad->isHidden());

    // Hype shows its indicator and renames the four trigonometric keys.
    click({"hy"});
    QVERIFY(!hyp->isHidden());
    QCOMPARE(key("ccsin")->text(), QStringLiteral("Hsin"));
    QCOMPARE(key("cccos")->text(), QStringLiteral("Hcos"));
    QCOMPARE(key("sinin")->text(), QStringLiteral("ihsin"));
    QCOMPARE(key("cosin")->text(), QStringLiteral("ihcos"));
    click({"Number(2)", "sinin"});
    // With Hype on, 2 and the inverse sine key give asinh(2) = ln(2 + √5), which is
    // 1.44363547517881.
    QCOMPARE(readout(), QStringLiteral("1.44363547517881"));

    click({"hy"});
    QVERIFY(hyp->isHidden());
    QCOMPARE(key("sinin")->text(), QStringLiteral("invsinx"));
    QCOMPARE(key("cosin")->text(), QStringLiteral("invcosx"));
}

void CalculatorWindowTest::constants_fill_the_description_line()
{
    auto* line = window_->findChild<QLabel*>(QStringLiteral("nlabel"));
    // A constant key fills the display and writes its description to nlabel.
    click({"cav"});
    QCOMPARE(readout(), QStringLiteral("6.0221367E+23"));
    QCOMPARE(line->text(), QStringLiteral("Avogadros Number"));
    click({"ccpi"});
    QCOMPARE(readout(), QStringLiteral("3.14159265359"));
    // Pi replaces the display but leaves the description line alone. An operator blanks it to a
    // single space.
    QCOMPARE(line->text(), QStringLiteral("Avogadros Number"));
    click({"Operator(2)"});
    QCOMPARE(line->text(), QStringLiteral(" "));
}

void CalculatorWindowTest::reopening_starts_from_the_start_values()
{
    // Stores 5 in memory 1, switches to radians, turns Hype on and shows a constant before
    // closing.
    click({"Number(5)", "mc1", "mo", "hy", "dalton"});
    QCOMPARE(readout(), QStringLiteral("1.661E-24"));
    click({"ccdone"});
    // e&Xit hides the window but does not destroy it.
    QVERIFY(!window_->isVisible());

    window_->show();
    // Showing the same window again resets the display, the description, the mode, the Hype
    // captions and the memories.
    QCOMPARE(readout(), QStringLiteral("0."));
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("nlabel"))->text().trimmed().isEmpty());
    QVERIFY(!window_->findChild<QLabel*>(QStringLiteral("ldeg"))->isHidden());
    QVERIFY(window_->findChild<QLabel*>(QStringLiteral("hyp"))->isHidden());
    QCOMPARE(key("ccsin")->text(), QStringLiteral("sinx"));
    click({"mr1"}); // memory 1 is empty again
    QCOMPARE(readout(), QStringLiteral("0."));
}

QTEST_MAIN(CalculatorWindowTest)
#include "calculator_window_test.moc"
