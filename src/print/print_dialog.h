#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace flowrig {

class Canvas;
class Messages;
class PrinterAccess;

// `print_form`: paper, zoom and printed size of the canvas, and Print. It keeps no
// state of its own: every time it is made it shows A4, 197 by 280 and zoom 100.
class PrintDialog : public QDialog {
    Q_OBJECT

public:
    // `window` is the main window (a minimized one is not printed), `canvas` its canvas.
    PrintDialog(QWidget& window, Canvas& canvas, Messages& messages, PrinterAccess& printer,
                QWidget* parent = nullptr);

    QLineEdit* field(int index) const { return fields_[index]; } // print_sim(0) .. (3)
    QComboBox* paper_select() const { return paper_; }

    // "Printer": the printer set-up dialog.
    void printer_setup();
    // A choice in the paper list (by its index: A4, A3, User Defined).
    void choose_paper(int index);
    // "Print": one page of the canvas at the zoomed size.
    void print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget& window_;
    Canvas& canvas_;
    Messages& messages_;
    PrinterAccess& printer_;
    QLineEdit* fields_[4] = {};
    QComboBox* paper_ = nullptr;
};

} // namespace flowrig
