/*
 * Builds a numeric field from a line edit with auto-repeating up and down arrows beside it. Each
 * arrow click rewrites the text through stepped_text, which reads the current number, picks a
 * starting point within the spin range and moves it one step, clamped. An event filter on the line
 * edit runs each typed character past the key class. A refused character is swallowed and the
 * refused signal is emitted in its place.
 */
#include "dialogs/number_field.h"

#include "model/cell.h"
#include "model/item_fields.h"
#include "model/run_error.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace flowrig {

namespace {

constexpr int kFieldWidth = 64;
constexpr int kArrowWidth = 16;

QToolButton* arrow_button(Qt::ArrowType arrow, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    // Holding an arrow keeps stepping.
    b->setAutoRepeat(true);
    // Clicking an arrow leaves the keyboard focus in the text.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedWidth(kArrowWidth);
    return b;
}

// The number a text stands for, for stepping; an overflowing text is taken as an
// infinity of its sign so that it steps from the nearer bound.
double value_for_step(const std::string& text, bool& is_number)
{
    try {
        if (std::optional<double> n = parse_number(text)) {
            is_number = true;
            return *n;
        }
        is_number = false;
        // A text that is not a number still yields a value, which stepped_text uses only to pick
        // the nearer bound.
        return leading_number(text);
    } catch (const RunError&) {
        is_number = false;
        // The sign of an overflowing text is taken from its first character after leading blanks
        // and tabs.
        size_t start = text.find_first_not_of(" \t");
        bool negative = start != std::string::npos && text[start] == '-';
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
}

} // namespace

NumberField::NumberField(const QString& name, std::optional<KeyClass> key_class, Spin spin,
                         const QString& text, QWidget* parent)
    : QWidget(parent), key_class_(key_class), spin_(spin)
{
    edit_ = new QLineEdit(text, this);
    edit_->setObjectName(name);
    edit_->setFixedWidth(kFieldWidth);
    edit_->installEventFilter(this);
    up_ = arrow_button(Qt::UpArrow, name + "_up", this);
    down_ = arrow_button(Qt::DownArrow, name + "_down", this);
    // Each arrow gets half the edit's height, with a floor of 8: an edit 22 high gives arrows 11
    // high, which stack to the edit's height.
    int half = std::max(edit_->sizeHint().height() / 2, 8);
    up_->setFixedHeight(half);
    down_->setFixedHeight(half);

    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit_);
    row->addLayout(arrows);

    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

QString NumberField::text() const { return edit_->text(); }

void NumberField::set_text(const QString& text) { edit_->setText(text); }

void NumberField::step(int direction)
{
    edit_->setText(stepped_text(edit_->text(), spin_, direction));
}

// With range 0 to 100 and step 5: "42" gives 47 for +1. "150" starts from 100, so +1 stays at 100
// and -1 gives 95. An overflowing positive text counts as infinity, which lies nearer 100, so -1
// gives 95.
QString NumberField::stepped_text(const QString& text, Spin spin, int direction)
{
    bool is_number = false;
    double value = value_for_step(text.toStdString(), is_number);
    double start = std::clamp(value, spin.minimum, spin.maximum);
    if (!is_number)
        start = value - spin.minimum <= spin.maximum - value ? spin.minimum : spin.maximum;
    double next = std::clamp(start + direction * spin.step, spin.minimum, spin.maximum);
    return QString::fromStdString(number_text(next));
}

bool NumberField::eventFilter(QObject* watched, QEvent* event)
{
    // Only typing into the edit is judged, and only when the field has a key class; a field
    // without one accepts any character.
    if (watched == edit_ && event->type() == QEvent::KeyPress && key_class_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shortcuts (select all, copy, paste) type nothing; pasted text is not judged.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return QWidget::eventFilter(watched, event);
        if (std::optional<Refusal> refusal =
                typed_text_refusal(*key_class_, key->text().toStdString())) {
            // The refused character never lands, which leaves the text as it was.
            emit refused(*refusal);
            // Returning true stops the key event before it reaches the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace flowrig
