#include "print/print_dialog.h"

#include "editor/canvas.h"
#include "model/cell.h"
#include "model/services.h"
#include "print/canvas_print.h"
#include "print/printer_access.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <string>

namespace flowrig {

namespace {

struct FieldInfo {
    const char* label;
    const char* initial;
};

// Horizontal zoom, vertical zoom, paper width and height (millimetres).
const FieldInfo kFields[4] = {
    {"Horizontal Zoom :", "100"},
    {"Vertical Zoom :", "100"},
    {"Width :", "197"},
    {"Height :", "280"},
};

struct PaperInfo {
    const char* name;
    QPageSize::PageSizeId id; // Custom: the size in the width and height fields
    const char* width;
    const char* height;
};

const PaperInfo kPapers[3] = {
    {"A4", QPageSize::A4, "210", "297"},
    {"A3", QPageSize::A3, "297", "420"},
    {"User Defined", QPageSize::Custom, nullptr, nullptr},
};

} // namespace

PrintDialog::PrintDialog(QWidget& window, Canvas& canvas, Messages& messages,
                         PrinterAccess& printer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      window_(window), canvas_(canvas), messages_(messages), printer_(printer)
{
    setObjectName("print_form");
    setWindowTitle("Print");
    setModal(true);

    auto* form = new QGridLayout;
    auto add_field = [&](int index, int row) {
        auto* label = new QLabel(kFields[index].label, this);
        fields_[index] = new QLineEdit(kFields[index].initial, this);
        fields_[index]->setObjectName(QString("print_sim(%1)").arg(index));
        label->setBuddy(fields_[index]);
        form->addWidget(label, row, 0);
        form->addWidget(fields_[index], row, 1);
    };
    add_field(0, 0);
    add_field(1, 1);
    auto* paper_label = new QLabel("Paper Type :", this);
    paper_ = new QComboBox(this);
    paper_->setObjectName("paper_select");
    for (const PaperInfo& p : kPapers)
        paper_->addItem(p.name);
    paper_->setCurrentIndex(0);
    paper_label->setBuddy(paper_);
    form->addWidget(paper_label, 2, 0);
    form->addWidget(paper_, 2, 1);
    add_field(2, 3);
    add_field(3, 4);

    auto* printer_button = new QPushButton("Printer", this);
    printer_button->setObjectName("Command1");
    auto* print_button = new QPushButton("Print", this);
    print_button->setObjectName("Command2");
    auto* okay = new QPushButton("Okay", this);
    okay->setObjectName("Command3");
    for (QPushButton* b : {printer_button, print_button, okay})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printer_button);
    buttons->addWidget(print_button);
    buttons->addWidget(okay);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(printer_button, &QPushButton::clicked, this, &PrintDialog::printer_setup);
    connect(print_button, &QPushButton::clicked, this, &PrintDialog::print);
    connect(okay, &QPushButton::clicked, this, &QDialog::close);
    // `activated` also comes for the entry already shown: choosing A4 again sets 210 by 297.
    connect(paper_, &QComboBox::activated, this, &PrintDialog::choose_paper);
}

void PrintDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void PrintDialog::printer_setup() { printer_.setup(this); }

void PrintDialog::choose_paper(int index)
{
    if (index < 0 || index >= 3)
        return;
    const PaperInfo& p = kPapers[index];
    QPageSize size;
    if (p.id == QPageSize::Custom) {
        // A size of the user's own: the width and height fields, in millimetres.
        const double w = leading_number(fields_[2]->text().toStdString());
        const double h = leading_number(fields_[3]->text().toStdString());
        if (w > 0 && h > 0)
            size = QPageSize(QSizeF(w, h), QPageSize::Millimeter, "User Defined",
                             QPageSize::ExactMatch);
    } else {
        size = QPageSize(p.id);
    }
    switch (printer_.set_paper(size)) {
    case PaperResult::Accepted:
        if (p.width) {
            fields_[2]->setText(p.width);
            fields_[3]->setText(p.height);
        }
        break;
    case PaperResult::Refused: messages_.plain("Incorrect paper selection for your printer"); break;
    case PaperResult::DriverError: messages_.plain("Printer device driver error"); break;
    case PaperResult::OtherFailure: break;
    }
}

void PrintDialog::print()
{
    double value[4];
    for (int i = 0; i < 4; ++i)
        value[i] = leading_number(fields_[i]->text().toStdString());
    const double zoom_h = value[0], zoom_v = value[1], width = value[2], height = value[3];

    if (window_.isMinimized()) {
        messages_.plain("Can not Print a Minimized Flowrig");
        return;
    }
    // A maximized window prints at the size it has; a normal one at the zoomed paper
    // size, taken directly as twips. The canvas is drawn off screen at that size, so
    // the window, its toolbar and its results grid stay as they are.
    double w_twips = zoom_h * width;
    double h_twips = zoom_v * height;
    if (window_.isMaximized()) {
        w_twips = canvas_.to_twips(canvas_.width());
        h_twips = canvas_.to_twips(canvas_.height());
    }
    // With nowhere to print to yet (no printer installed, no PDF file named), the
    // printer dialog comes first, where the PDF file is the choice on offer.
    if (!printer_.has_destination() && !printer_.setup(this))
        return;
    QPrinter* printer = printer_.printer();
    const int error = printer ? print_canvas(*printer, canvas_, w_twips, h_twips) : kPrinterError;
    if (error != 0)
        messages_.warning("Printing error has occurred, check printer" + std::to_string(error));
}

} // namespace flowrig
