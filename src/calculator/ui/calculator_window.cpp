/*
 * Builds the calculator window as a fixed-size modeless dialog. It holds mode indicators, a
 * read-only readout, a description line and grids of push buttons. Each button's click runs a
 * lambda that passes the current state and display text to an engine press function. Every engine
 * result goes through apply, which stores it, shows its messages and refreshes the indicators and
 * trigonometric captions. Typed keys become clicks on buttons found by object name, so keyboard
 * and mouse share one path. A programmatic show centres the window, and a programmatic hide resets
 * it.
 */
#include "calculator/ui/calculator_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace flowrig {

namespace {

// Converts the engine's std::string text into the QString that the widgets take.
QString qs(const std::string& s) { return QString::fromStdString(s); }

} // namespace

QString CalculatorWindow::caption()
{
    return QStringLiteral("Calculator") + QString(32, QLatin1Char(' ')) +
           QStringLiteral("F1 for HELP");
}

// The flags give a title, a system menu and a close box but no minimise or maximise box. Messages
// and clipboard are held by reference, so both must outlive the window.
CalculatorWindow::CalculatorWindow(Messages& messages, Clipboard& clipboard, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      messages_(messages), clipboard_(clipboard)
{
    setObjectName(QStringLiteral("Calculator"));
    setWindowTitle(caption());
    // Modeless: the rest of the application stays usable while the calculator is open.
    setModal(false);
    // The keys never take the focus, so every typed key reaches the window.
    setFocusPolicy(Qt::StrongFocus);

    auto* top = new QVBoxLayout(this);
    // The window takes its layout's size hint and cannot be resized by the user.
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto* indicators = new QHBoxLayout;
    degrees_ = new QLabel(QStringLiteral("deg"), this);
    degrees_->setObjectName(QStringLiteral("ldeg"));
    radians_ = new QLabel(QStringLiteral("rad"), this);
    radians_->setObjectName(QStringLiteral("lrad"));
    hyperbolic_ = new QLabel(QStringLiteral("HYP"), this);
    hyperbolic_->setObjectName(QStringLiteral("hyp"));
    indicators->addWidget(degrees_);
    indicators->addWidget(radians_);
    indicators->addWidget(hyperbolic_);
    indicators->addStretch();
    top->addLayout(indicators);

    readout_ = new QLineEdit(this);
    readout_->setObjectName(QStringLiteral("Readout"));
    readout_->setReadOnly(true);
    readout_->setFrame(true);
    readout_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without focus the readout cannot swallow typed keys, so they reach keyPressEvent.
    readout_->setFocusPolicy(Qt::NoFocus);
    top->addWidget(readout_);

    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("nlabel"));
    top->addWidget(description_);

    auto* blocks = new QHBoxLayout;
    blocks->setSpacing(16);
    top->addLayout(blocks);

    // Function keys.
    auto* functions = new QGridLayout;
    blocks->addLayout(functions);
    // Ties a grid cell to the engine function its key runs.
    struct Place {
        int row;
        int column;
        CalcFunction function;
    };
    // Cells left free here are filled below: row 1 column 4 (y^x), row 2 column 4 (Hype), and row
    // 3 columns 2 and 3 (Exp, Mode).
    const Place function_places[] = {
        {0, 0, CalcFunction::Sqrt},
        {0, 1, CalcFunction::Sqr},
        {0, 2, CalcFunction::Reciprocal},
        {0, 3, CalcFunction::Factorial},
        {0, 4, CalcFunction::Pi},
        {1, 0, CalcFunction::Log},
        {1, 1, CalcFunction::Ln},
        {1, 2, CalcFunction::ExpE},
        {1, 3, CalcFunction::Pow10},
        {2, 0, CalcFunction::Sine},
        {2, 1, CalcFunction::Cosine},
        {2, 2, CalcFunction::InverseSine},
        {2, 3, CalcFunction::InverseCosine},
        {3, 0, CalcFunction::Fix},
        {3, 1, CalcFunction::Eng},
    };
    for (const Place& place : function_places) {
        const FunctionKey& key = function_key(place.function);
        // The function is copied into the lambda because the loop's reference to the place ends
        // with the loop.
        const CalcFunction f = place.function;
        // The object name comes from the same function_key table that refresh_modes uses to find
        // the trigonometric keys again.
        add_key(functions, place.row, place.column, QString::fromLatin1(key.caption),
                QString::fromLatin1(key.control),
                [this, f] { apply(press_function(state_, display_, f)); });
    }
    add_key(functions, 1, 4, QStringLiteral("y^x"), QStringLiteral("ypx"),
            [this] { apply(press_power(state_, display_)); });
    add_key(functions, 2, 4, QStringLiteral("Hype"), QStringLiteral("hy"),
            [this] { apply(press_hype(state_, display_)); });
    add_key(functions, 3, 2, QStringLiteral("Exp"), QStringLiteral("expc"),
            [this] { apply(press_exponent(state_, display_)); });
    add_key(functions, 3, 3, QStringLiteral("Mode"), QStringLiteral("mo"),
            [this] { apply(press_mode(state_, display_)); });

    // Keypad.
    auto* keypad = new QGridLayout;
    blocks->addLayout(keypad);
    // Row and column of digit d: 7, 8 and 9 sit on row 0 and 0 sits alone at row 3 column 0; for
    // example d = 5 gives {1, 1}.
    const int digit_places[10][2] = {{3, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 0},
                                     {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}};
    // The names Number(0) to Number(9) are the ones keyPressEvent builds from typed digits.
    for (int d = 0; d <= 9; ++d)
        add_key(keypad, digit_places[d][0], digit_places[d][1], QString::number(d),
                QStringLiteral("Number(%1)").arg(d),
                [this, d] { apply(press_digit(state_, display_, d)); });
    add_key(keypad, 3, 1, QStringLiteral("."), QStringLiteral("Decimal"),
            [this] { apply(press_point(state_, display_)); });
    add_key(keypad, 3, 2, QStringLiteral("+/-"), QStringLiteral("pm"),
            [this] { apply(press_sign(state_, display_)); });
    // Operators 0 to 3 go down column 3 in rows 0, 3, 1 and 2, and operator 4 goes to row 3 column
    // 4. The suffix i in Operator(i) is the numbering keyPressEvent uses for typed operator keys.
    const int operator_rows[5] = {0, 3, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        // The lambda keeps this caption pointer and hands it to press_operator on every click.
        const char* op = kOperatorCaptions[static_cast<size_t>(i)];
        add_key(keypad, operator_rows[i], i == 4 ? 4 : 3, QString::fromLatin1(op),
                QStringLiteral("Operator(%1)").arg(i),
                [this, op] { apply(press_operator(state_, display_, op)); });
    }
    // C, CE and % fill column 4 above operator 4.
    add_key(keypad, 0, 4, QStringLiteral("C"), QStringLiteral("Cancel"),
            [this] { apply(press_clear(state_, display_)); });
    add_key(keypad, 1, 4, QStringLiteral("CE"), QStringLiteral("CancelEntry"),
            [this] { apply(press_clear_entry(state_, display_)); });
    add_key(keypad, 2, 4, QStringLiteral("%"), QStringLiteral("Percent"),
            [this] { apply(press_percent(state_, display_)); });

    // Memories, clipboard and exit.
    auto* memory = new QGridLayout;
    blocks->addLayout(memory);
    blocks->addStretch();
    // Memories are numbered from 1: store keys M1 to M4 fill row 0 and recall keys Mr1 to Mr4 fill
    // row 1.
    for (int n = 1; n <= 4; ++n) {
        add_key(memory, 0, n - 1, QStringLiteral("M%1").arg(n), QStringLiteral("mc%1").arg(n),
                [this, n] { apply(press_memory_store(state_, display_, n)); });
        add_key(memory, 1, n - 1, QStringLiteral("Mr%1").arg(n), QStringLiteral("mr%1").arg(n),
                [this, n] { apply(press_memory_recall(state_, display_, n)); });
    }
    // Copy goes around the engine: it only puts the display text on the clipboard and leaves the
    // state alone. keyPressEvent clicks Command2 for the copy shortcut.
    add_key(memory, 2, 0, QStringLiteral("Copy"), QStringLiteral("Command2"),
            [this] { clipboard_.set_text(display_); });
    // Paste gives the engine the clipboard text in place of the display. keyPressEvent clicks
    // Command3 for the paste shortcut.
    add_key(memory, 2, 1, QStringLiteral("Paste"), QStringLiteral("Command3"),
            [this] { apply(press_paste(state_, clipboard_.text())); });
    // The ampersand makes X the key's mnemonic. close() hides the dialog, and hideEvent then
    // resets the session.
    add_key(memory, 3, 0, QStringLiteral("e&Xit"), QStringLiteral("ccdone"), [this] { close(); });

    // Physical constants, two rows.
    auto* constants = new QGridLayout;
    // Wrapping the grid with a trailing stretch keeps the constant keys at their natural width on
    // the left.
    auto* constants_row = new QHBoxLayout;
    constants_row->addLayout(constants);
    constants_row->addStretch();
    top->addLayout(constants_row);
    auto table = physical_constants();
    // Half the table, rounded up. With 9 constants, per_row is 5: indices 0 to 4 fill row 0 and 5
    // to 8 fill columns 0 to 3 of row 1.
    const int per_row = static_cast<int>((table.size() + 1) / 2);
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        const PhysicalConstant& c = table[static_cast<size_t>(i)];
        // The permittivity key shows its "e" as a Greek epsilon.
        const bool epsilon = QLatin1String(c.control) == QLatin1String("epson");
        // The lambda keeps the table index i, which press_constant takes as its argument.
        add_key(constants, i / per_row, i % per_row,
                epsilon ? QString(QChar(0x03B5)) : QString::fromLatin1(c.caption),
                QString::fromLatin1(c.control),
                [this, i] { apply(press_constant(state_, display_, i)); });
    }

    // Sets the start state, readout text and indicator visibility; before this the readout is
    // empty and all three indicators show.
    reset();
}

// Creates one key button as a child of the window. Without focus and without auto-default, Enter
// never presses a key by itself, and typed keys stay with the window. The width is max(56, twice
// the hint height): a height of 23 gives 56, a height of 30 gives 60. Because the connection's
// context is this window, it ends when the window is destroyed.
QPushButton* CalculatorWindow::add_key(QGridLayout* grid, int row, int column,
                                       const QString& caption, const QString& name,
                                       std::function<void()> action)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    // Keys of one size, however short their captions.
    button->setFixedWidth(qMax(56, button->sizeHint().height() * 2));
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    grid->setSpacing(4);
    grid->addWidget(button, row, column);
    return button;
}

// Finds a child push button by object name and clicks it, which runs the same lambda as a mouse
// press. Returns false when no button has that name.
bool CalculatorWindow::click_key(const char* name)
{
    if (auto* button = findChild<QPushButton*>(QLatin1String(name))) {
        button->click();
        return true;
    }
    return false;
}

// The state is stored first. Any messages are then shown before the readout changes. A result
// without a description leaves the previous description in place. refresh_modes runs last because
// it reads the new state.
void CalculatorWindow::apply(const KeyResult& result)
{
    state_ = result.state;
    for (const CalculatorMessage& m : result.messages)
        messages_.show(m.text, m.title, m.icon, MsgButtons::Ok);
    display_ = result.display;
    readout_->setText(qs(display_));
    if (result.description)
        description_->setText(qs(*result.description));
    refresh_modes();
}

// Exactly one of deg and rad is shown. The four trigonometric keys are found by name and given
// their plain or hyperbolic captions according to the HYP flag.
void CalculatorWindow::refresh_modes()
{
    degrees_->setHidden(!state_.degrees);
    radians_->setHidden(state_.degrees);
    hyperbolic_->setHidden(!state_.hyperbolic);
    for (CalcFunction f : {CalcFunction::Sine, CalcFunction::Cosine, CalcFunction::InverseSine,
                           CalcFunction::InverseCosine}) {
        if (auto* button = findChild<QPushButton*>(QLatin1String(function_key(f).control)))
            button->setText(qs(function_caption(f, state_.hyperbolic)));
    }
}

// Also clears the description line, which apply otherwise only replaces.
void CalculatorWindow::reset()
{
    state_ = CalculatorState{};
    display_ = kCalculatorStartDisplay;
    readout_->setText(qs(display_));
    description_->clear();
    refresh_modes();
}

// The copy and paste shortcuts are checked before the modifier test, because they usually carry
// Control. Shift is not in the mask, so a shifted character such as the asterisk still maps to its
// key. The keypad modifier is not in the mask either, so keypad digits and operators count too.
void CalculatorWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        click_key("Command2");
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        click_key("Command3");
        return;
    }
    const Qt::KeyboardModifiers command =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (command == Qt::NoModifier) {
        const int key = event->key();
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            // Qt::Key_0 to Qt::Key_9 are consecutive, so Key_7 minus Key_0 gives 7 and the name
            // Number(7).
            const std::string name = "Number(" + std::to_string(key - Qt::Key_0) + ")";
            click_key(name.c_str());
            return;
        }
        const char* name = nullptr;
        switch (key) {
        case Qt::Key_Period: name = "Decimal"; break;
        case Qt::Key_Slash: name = "Operator(0)"; break;
        case Qt::Key_Plus: name = "Operator(1)"; break;
        case Qt::Key_Asterisk: name = "Operator(2)"; break;
        case Qt::Key_Minus: name = "Operator(3)"; break;
        case Qt::Key_Equal:
        case Qt::Key_Enter:
        case Qt::Key_Return: name = "Operator(4)"; break;
        case Qt::Key_Percent: name = "Percent"; break;
        case Qt::Key_Escape: name = "Cancel"; break;
        case Qt::Key_Delete: name = "CancelEntry"; break;
        // F1 presses no key; the owner of the signal shows the help page.
        case Qt::Key_F1: emit help_requested(); return;
        default: break;
        }
        if (name) {
            click_key(name);
            return;
        }
    }
    // Escape and Enter must never reach the dialog's own handling (close, default button).
    QWidget::keyPressEvent(event);
}

// Shows that come from the window system keep the window where it is. A programmatic show centres
// the frame in the screen's available area: an area of 1920×1040 at (0, 0) and a frame of 400×300
// give (760, 370). The window then takes focus so typed keys reach it.
void CalculatorWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = frameGeometry().size();
        move(area.x() + (area.width() - size.width()) / 2,
             area.y() + (area.height() - size.height()) / 2);
    }
    setFocus();
}

// A spontaneous hide comes from the window system and keeps the session.
void CalculatorWindow::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Closing the calculator ends its session; the next opening starts afresh.
    if (!event->spontaneous())
        reset();
}

} // namespace flowrig
