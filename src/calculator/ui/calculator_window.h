#pragma once

#include "calculator/calculator_engine.h"
#include "model/services.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;

namespace flowrig {

// The scientific calculator, `Calculator`: a modeless fixed-size window whose keys feed
// the calculator engine. Typed keys click the keys they stand for.
class CalculatorWindow : public QDialog {
    Q_OBJECT

public:
    CalculatorWindow(Messages& messages, Clipboard& clipboard, QWidget* parent = nullptr);

    // "Calculator", 32 blanks, "F1 for HELP".
    static QString caption();

    const CalculatorState& state() const { return state_; }

    // Back to the start values: display "0.", degrees, hyperbolic off, memories empty.
    void reset();

signals:
    // F1: the calculator's help page is wanted.
    void help_requested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* add_key(QGridLayout* grid, int row, int column, const QString& caption,
                         const QString& name, std::function<void()> action);
    bool click_key(const char* name);
    void apply(const KeyResult& result);
    void refresh_modes();

    Messages& messages_;
    Clipboard& clipboard_;

    CalculatorState state_;
    std::string display_ = kCalculatorStartDisplay;

    QLineEdit* readout_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* degrees_ = nullptr;
    QLabel* radians_ = nullptr;
    QLabel* hyperbolic_ = nullptr;
};

} // namespace flowrig
